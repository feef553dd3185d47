// The controlled scheduler and the hooks of the instrumented primitives.
//
// One mutex guards the run; the thread that may go on is `running`, every
// other one waits on its own condition. A thread reaching a switch point
// records what it is about to do, asks the chooser for the next thread,
// hands over and waits until it is chosen again; then it performs its
// operation. So at any time one thread runs, and everything the threads
// share is passed along with the run's mutex.
#include "sched_control.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace STM::sched::detail {

constinit thread_local thread_slot* current = nullptr;

namespace {

enum class status { ready, lock_wait, cv_wait, finished };

/// The kinds objects are numbered within.
enum class object_kind { none, atomic, mutex, condition };

object_kind kind_of(op_kind k) {
  switch (k) {
    case op_kind::start:
    case op_kind::yield:
      return object_kind::none;
    case op_kind::lock:
    case op_kind::try_lock:
    case op_kind::unlock:
      return object_kind::mutex;
    case op_kind::wait:
    case op_kind::wake:
    case op_kind::notify_one:
    case op_kind::notify_all:
      return object_kind::condition;
    default:
      return object_kind::atomic;
  }
}

struct control;

}  // namespace

struct thread_slot {
  control* ctl = nullptr;
  int id = 0;
  std::condition_variable cv;
  // Written by the thread itself while it runs; read under the run's mutex.
  std::size_t command = 0;
  // Guarded by the run's mutex.
  status st = status::ready;
  op_kind pending = op_kind::start;
  const void* object = nullptr;
  const char* name = nullptr;
  std::string label;
  /// The mutex it needs (lock_wait, and cv_wait to wake up).
  mutex_state* wants = nullptr;
  const char* wants_name = nullptr;
  bool notified = false;
  std::vector<std::pair<mutex_state*, const char*>> holds;
};

namespace {

struct control {
  std::mutex m;
  std::condition_variable done_cv;
  std::vector<std::unique_ptr<thread_slot>> slots;
  chooser* choose = nullptr;
  run_settings settings;
  int running = -1;
  int last = -1;
  int unfinished = 0;
  bool aborted = false;
  bool done = false;
  run_result result;
  std::vector<std::pair<const void*, object_kind>> objects;
  /// Waiting threads per condition, longest first.
  std::vector<std::pair<const void*, std::vector<int>>> waiters;

  int number_of(const void* object, object_kind k) {
    if (k == object_kind::none || object == nullptr) return 0;
    int n = 0;
    for (const auto& [p, kind] : objects) {
      if (kind != k) continue;
      ++n;
      if (p == object) return n;
    }
    objects.emplace_back(object, k);
    return n + 1;
  }

  bool enabled(const thread_slot& s) const {
    switch (s.st) {
      case status::ready:
        return true;
      case status::lock_wait:
        return s.wants->owner == -1;
      case status::cv_wait:
        return (s.notified || settings.spurious_wakeups) && s.wants->owner == -1;
      case status::finished:
        return false;
    }
    return false;
  }

  std::uint32_t enabled_set() const {
    std::uint32_t e = 0;
    for (const auto& s : slots)
      if (enabled(*s)) e |= std::uint32_t{1} << s->id;
    return e;
  }

  /// What each thread holds and waits for, at the end of the run.
  void record_ends() {
    result.threads.clear();
    for (const auto& s : slots) {
      thread_end e;
      e.finished = s->st == status::finished;
      e.command = s->command;
      for (const auto& [h, name] : s->holds) {
        e.holds.push_back(number_of(h, object_kind::mutex));
        e.hold_names.push_back(name);
      }
      if (s->st == status::lock_wait || (s->st == status::cv_wait && s->notified)) {
        e.blocked_on = op_kind::lock;
        e.object = number_of(s->wants, object_kind::mutex);
        e.name = s->wants_name;
        e.holder = s->wants->owner;
      } else if (s->st == status::cv_wait) {
        e.blocked_on = op_kind::wait;
        e.object = number_of(s->object, object_kind::condition);
        e.name = s->name;
      }
      result.threads.push_back(std::move(e));
    }
  }

  /// Hands the run to the next unfinished thread so that it unwinds, or
  /// ends the run when none is left.
  void pass_abort() {
    for (const auto& s : slots) {
      if (s->st != status::finished) {
        running = s->id;
        s->cv.notify_one();
        return;
      }
    }
    running = -1;
    done = true;
    done_cv.notify_all();
  }

  void abort(run_end why) {
    if (aborted) return;
    aborted = true;
    result.end = why;
    record_ends();
    pass_abort();
  }

  /// Picks the next thread and records the step it makes; -1 when the run
  /// is over (finished or deadlocked: then it has been ended).
  int decide() {
    const std::uint32_t e = enabled_set();
    if (e == 0) {
      if (unfinished == 0) {
        record_ends();
        running = -1;
        done = true;
        done_cv.notify_all();
      } else {
        abort(run_end::deadlock);
      }
      return -1;
    }
    int c = choose->choose(result.decisions.size(), e, last);
    if (c < 0 || c >= static_cast<int>(slots.size()) || (e & (std::uint32_t{1} << c)) == 0)
      c = default_choice(e, last);
    const decision d{e, last, c};
    result.decisions.push_back(d);
    thread_slot& n = *slots[static_cast<std::size_t>(c)];
    step st;
    st.thread = c;
    st.command = n.command;
    st.op = n.pending;
    st.object = number_of(n.object, kind_of(n.pending));
    st.name = n.name;
    st.label = n.label;
    st.preemption = is_preemption(d);
    result.trace.push_back(std::move(st));
    last = c;
    running = c;
    return c;
  }
};

/// In an ended run: throws `run_aborted` so that the thread leaves its
/// body, unless it is already unwinding.
void leave() {
  if (std::uncaught_exceptions() == 0) throw run_aborted{};
}

/// The switch point of `t`, whose pending operation is set: decides, hands
/// over and returns when `t` is chosen again (with the lock held).
void pass(std::unique_lock<std::mutex>& lock, thread_slot& t) {
  control& c = *t.ctl;
  if (c.aborted) {
    leave();
    return;
  }
  const int next = c.decide();
  if (next != t.id) {
    if (next >= 0) c.slots[static_cast<std::size_t>(next)]->cv.notify_one();
    t.cv.wait(lock, [&] { return c.running == t.id; });
  }
  if (c.aborted) leave();
}

void set_pending(thread_slot& t, op_kind k, const void* object, const char* name) {
  t.pending = k;
  t.object = object;
  t.name = name;
  t.label.clear();
}

void release(thread_slot& t, mutex_state* m) {
  m->owner = -1;
  auto it =
      std::find_if(t.holds.begin(), t.holds.end(), [m](const auto& h) { return h.first == m; });
  if (it != t.holds.end()) t.holds.erase(it);
}

void worker(control& c, thread_slot& t, const std::function<void()>& body) {
  current = &t;
  bool run_body = false;
  {
    std::unique_lock<std::mutex> lock(c.m);
    t.cv.wait(lock, [&] { return c.running == t.id; });
    run_body = !c.aborted;
  }
  if (run_body) {
    try {
      body();
    } catch (...) {
      // `run_aborted`, or what a body let escape: the run goes on without it.
    }
  }
  current = nullptr;
  std::unique_lock<std::mutex> lock(c.m);
  t.st = status::finished;
  --c.unfinished;
  if (c.aborted) {
    c.pass_abort();
  } else {
    const int next = c.decide();
    if (next >= 0) c.slots[static_cast<std::size_t>(next)]->cv.notify_one();
  }
}

}  // namespace

bool same_switch_point(const step& a, const step& b) {
  return a.thread == b.thread && a.command == b.command && a.op == b.op && a.object == b.object &&
         a.label == b.label;
}

int default_choice(std::uint32_t enabled, int current) {
  if (current >= 0 && (enabled & (std::uint32_t{1} << current)) != 0) return current;
  for (int i = 0; i < 32; ++i)
    if ((enabled & (std::uint32_t{1} << i)) != 0) return i;
  return -1;
}

bool is_preemption(const decision& d) {
  return d.current >= 0 && d.chosen != d.current &&
         (d.enabled & (std::uint32_t{1} << d.current)) != 0;
}

run_result run_controlled(std::vector<std::function<void()>> bodies, chooser& choose,
                          const run_settings& settings) {
  auto c = std::make_shared<control>();
  c->choose = &choose;
  c->settings = settings;
  c->unfinished = static_cast<int>(bodies.size());
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    auto s = std::make_unique<thread_slot>();
    s->ctl = c.get();
    s->id = static_cast<int>(i);
    c->slots.push_back(std::move(s));
  }
  std::vector<std::thread> threads;
  threads.reserve(bodies.size());
  try {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      threads.emplace_back([c, i, body = std::move(bodies[i])] { worker(*c, *c->slots[i], body); });
    }
  } catch (...) {
    {
      std::lock_guard<std::mutex> lock(c->m);
      c->abort(run_end::timeout);
    }
    for (std::thread& th : threads) th.join();
    throw;
  }
  bool finished = false;
  {
    std::unique_lock<std::mutex> lock(c->m);
    const int first = c->decide();
    if (first >= 0) c->slots[static_cast<std::size_t>(first)]->cv.notify_one();
    auto over = [&] { return c->done; };
    using clock = std::chrono::steady_clock;
    const clock::time_point now = clock::now();
    if (settings.time_limit >=
        std::chrono::duration_cast<std::chrono::milliseconds>(clock::time_point::max() - now)) {
      c->done_cv.wait(lock, over);
      finished = true;
    } else {
      finished = c->done_cv.wait_until(lock, now + settings.time_limit, over);
    }
    if (!finished) {
      // The running thread is stuck outside the primitives; the others
      // leave when it reaches a switch point or returns, if ever.
      c->aborted = true;
      c->result.end = run_end::timeout;
      c->record_ends();
    }
  }
  if (!finished) {
    for (std::thread& th : threads) th.detach();
    std::lock_guard<std::mutex> lock(c->m);
    return c->result;
  }
  for (std::thread& th : threads) th.join();
  return std::move(c->result);
}

void begin_command(std::size_t i) noexcept {
  if (current != nullptr) current->command = i;
}

bool aborted() noexcept {
  if (current == nullptr) return false;
  std::lock_guard<std::mutex> lock(current->ctl->m);
  return current->ctl->aborted;
}

// The hooks of the primitives ------------------------------------------------

void yield(thread_slot* t, std::string_view label) {
  std::unique_lock<std::mutex> lock(t->ctl->m);
  set_pending(*t, op_kind::yield, nullptr, nullptr);
  t->label.assign(label);
  pass(lock, *t);
}

void atomic_op(thread_slot* t, op_kind k, const void* object, const char* name) {
  std::unique_lock<std::mutex> lock(t->ctl->m);
  set_pending(*t, k, object, name);
  pass(lock, *t);
}

void mutex_lock(thread_slot* t, mutex_state* m, const char* name) {
  std::unique_lock<std::mutex> lock(t->ctl->m);
  if (t->ctl->aborted) {
    // Unwinding (a destructor locks): nobody else runs, take it.
    if (std::uncaught_exceptions() == 0) throw run_aborted{};
    m->owner = t->id;
    t->holds.emplace_back(m, name);
    return;
  }
  set_pending(*t, op_kind::lock, m, name);
  t->st = status::lock_wait;
  t->wants = m;
  t->wants_name = name;
  pass(lock, *t);
  t->st = status::ready;
  t->wants = nullptr;
  m->owner = t->id;
  t->holds.emplace_back(m, name);
}

bool mutex_try_lock(thread_slot* t, mutex_state* m, const char* name) {
  std::unique_lock<std::mutex> lock(t->ctl->m);
  set_pending(*t, op_kind::try_lock, m, name);
  pass(lock, *t);
  if (m->owner != -1) return false;
  m->owner = t->id;
  t->holds.emplace_back(m, name);
  return true;
}

void mutex_unlock(thread_slot* t, mutex_state* m, const char* name) {
  std::unique_lock<std::mutex> lock(t->ctl->m);
  if (t->ctl->aborted) {
    release(*t, m);
    return;
  }
  set_pending(*t, op_kind::unlock, m, name);
  // Unlocking may be called while unwinding: it must not throw then.
  pass(lock, *t);
  release(*t, m);
}

void cv_wait(thread_slot* t, const void* cv, const char* cv_name, mutex_state* m,
             const char* m_name) {
  std::unique_lock<std::mutex> lock(t->ctl->m);
  control& c = *t->ctl;
  set_pending(*t, op_kind::wait, cv, cv_name);
  pass(lock, *t);
  // Chosen: release the mutex and sleep until notified.
  release(*t, m);
  auto w = std::find_if(c.waiters.begin(), c.waiters.end(),
                        [cv](const auto& p) { return p.first == cv; });
  if (w == c.waiters.end()) {
    c.waiters.emplace_back(cv, std::vector<int>{});
    w = std::prev(c.waiters.end());
  }
  w->second.push_back(t->id);
  t->st = status::cv_wait;
  t->notified = false;
  t->wants = m;
  t->wants_name = m_name;
  set_pending(*t, op_kind::wake, cv, cv_name);
  pass(lock, *t);
  // Woken, by a notification or spuriously: no longer a waiter.
  for (auto& [obj, ids] : c.waiters) {
    if (obj != cv) continue;
    ids.erase(std::remove(ids.begin(), ids.end(), t->id), ids.end());
  }
  t->st = status::ready;
  t->notified = false;
  t->wants = nullptr;
  m->owner = t->id;
  t->holds.emplace_back(m, m_name);
}

void cv_notify(thread_slot* t, const void* cv, const char* name, bool all) {
  std::unique_lock<std::mutex> lock(t->ctl->m);
  control& c = *t->ctl;
  set_pending(*t, all ? op_kind::notify_all : op_kind::notify_one, cv, name);
  pass(lock, *t);
  for (auto& [obj, ids] : c.waiters) {
    if (obj != cv) continue;
    for (int id : ids) {
      thread_slot& w = *c.slots[static_cast<std::size_t>(id)];
      if (w.notified) continue;
      w.notified = true;
      if (!all) break;
    }
  }
}

std::string describe(const step& s) {
  const char* what = "";
  const char* kind = "";
  switch (s.op) {
    case op_kind::start:
      return "start";
    case op_kind::yield:
      return s.label.empty() ? "yield" : "yield \"" + s.label + "\"";
    case op_kind::load:
      what = "load";
      kind = "atomic";
      break;
    case op_kind::store:
      what = "store";
      kind = "atomic";
      break;
    case op_kind::exchange:
      what = "exchange";
      kind = "atomic";
      break;
    case op_kind::compare_exchange:
      what = "compare_exchange";
      kind = "atomic";
      break;
    case op_kind::fetch_add:
      what = "fetch_add";
      kind = "atomic";
      break;
    case op_kind::fetch_sub:
      what = "fetch_sub";
      kind = "atomic";
      break;
    case op_kind::fetch_and:
      what = "fetch_and";
      kind = "atomic";
      break;
    case op_kind::fetch_or:
      what = "fetch_or";
      kind = "atomic";
      break;
    case op_kind::fetch_xor:
      what = "fetch_xor";
      kind = "atomic";
      break;
    case op_kind::lock:
      what = "lock";
      kind = "mutex";
      break;
    case op_kind::try_lock:
      what = "try_lock";
      kind = "mutex";
      break;
    case op_kind::unlock:
      what = "unlock";
      kind = "mutex";
      break;
    case op_kind::wait:
      what = "wait";
      kind = "condition";
      break;
    case op_kind::wake:
      what = "wake from";
      kind = "condition";
      break;
    case op_kind::notify_one:
      what = "notify_one";
      kind = "condition";
      break;
    case op_kind::notify_all:
      what = "notify_all";
      kind = "condition";
      break;
  }
  const std::string object =
      s.name != nullptr ? std::string(s.name) : std::string(kind) + " " + std::to_string(s.object);
  return std::string(what) + " " + object;
}

}  // namespace STM::sched::detail
