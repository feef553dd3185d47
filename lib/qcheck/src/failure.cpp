#include "qcheck/failure.h"

#include <mutex>

namespace QCheck2::Test {

// The builder and, once made, the text; copies of the failure may be read
// from several threads.
struct User_fail::pending {
  std::function<std::string()> build;
  std::mutex lock;
  bool made = false;
  std::string text;
};

User_fail::User_fail(std::shared_ptr<pending> p)
    : exception("QCheck2.Test.User_fail", {Exn::other_arg{}}), pending_(std::move(p)) {}

User_fail User_fail::deferred(std::function<std::string()> build) {
  auto p = std::make_shared<pending>();
  p->build = std::move(build);
  return User_fail(std::move(p));
}

const std::string& User_fail::message() const {
  if (pending_ == nullptr) return std::get<std::string>(args()[0]);
  pending& p = *pending_;
  const std::lock_guard<std::mutex> hold(p.lock);
  if (!p.made) {
    p.text = p.build();
    p.made = true;
  }
  return p.text;
}

bool User_fail::equal_args(const Exn::exception& other) const {
  return message() == static_cast<const User_fail&>(other).message();
}

void fail_report(std::string message) {
  throw User_fail(std::move(message));
}
void fail_reportf(std::string message) {
  throw User_fail(std::move(message));
}
void fail_report_deferred(std::function<std::string()> build) {
  throw User_fail::deferred(std::move(build));
}

}  // namespace QCheck2::Test
