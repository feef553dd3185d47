// The picture of a parallel test's failure as a file: on request (the
// option `parallel_options::picture` or the environment's STM_PICTURE, a
// directory), the property keeps the picture of each failure it reports,
// and once the run is over the picture of the failure the test reports is
// written to that directory, named on a line after the failure's text.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "picture.h"
#include "qcheck/test.h"

namespace STM::detail {

/// The picture of the last failure a test's property reported, with that
/// failure's message (shrinking reports many; the test shows the last).
class picture_sink {
 public:
  void keep(const std::string& message, picture p);
  /// The picture kept with `message`, if it is the last one kept.
  std::optional<picture> take(const std::string& message);

 private:
  std::mutex mutex_;
  std::string message_;
  std::optional<picture> picture_;
};

/// Where pictures go: `option` when set, else STM_PICTURE; empty for none.
std::string picture_dir(const std::string& option);

/// The file of test `name`'s picture in `dir`: its name with every
/// character but letters, digits, '-' and '_' made '_', then ".html".
std::string picture_path(const std::string& dir, const std::string& name);

/// `test`, whose reported failure (run or replayed) has its picture written
/// to `dir` (created when missing) and its message one more line naming the
/// file, or saying why it could not be written.
QCheck::Test::t with_picture(const QCheck::Test::t& test, std::shared_ptr<picture_sink> sink,
                             std::string dir);

}  // namespace STM::detail
