// Capture at throw time: the runtime's throw entry is interposed; once
// installed and while recording is on, it stores the call stack of each
// throw in a small per-thread ring keyed by the address of the thrown
// object, then passes the throw on to the next definition (the runtime's
// own). The core asks for a trace through the source registered here.
#include "qcheck/throw_hook.h"

#include "qcheck/backtrace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace QCheck::Throw_hook {
namespace {

constexpr int max_frames = 64;
constexpr std::size_t ring_size = 8;

struct capture {
  const void* object = nullptr;
  int depth = 0;
  void* frames[max_frames];
};

struct ring {
  std::array<capture, ring_size> slots;
  std::size_t next = 0;
};

std::atomic<bool> installed{false};

bool capturing() noexcept {
  return installed.load(std::memory_order_acquire) && Backtrace::recording();
}

ring& thread_ring() {
  thread_local ring r;
  return r;
}

void record_throw(const void* object) {
  ring& r = thread_ring();
  capture& slot = r.slots[r.next];
  r.next = (r.next + 1) % ring_size;
  slot.object = object;
  slot.depth = backtrace(slot.frames, max_frames);
}

// The most derived object of the exception being handled, as the throw saw it.
const void* current_object() {
  try {
    throw;
  } catch (const std::exception& e) {
    return dynamic_cast<const void*>(&e);
  } catch (...) {
    return nullptr;
  }
}

// "binary(function+0x1f) [0x...]" with the function name demangled.
std::string frame_text(const char* symbol) {
  std::string line = symbol;
  const std::size_t open = line.find('(');
  const std::size_t plus = line.find('+', open);
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return line;
  const std::string mangled = line.substr(open + 1, plus - open - 1);
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
  if (status != 0 || !name) return line;
  return line.substr(0, open + 1) + name.get() + line.substr(plus);
}

// The registered source: the trace of the exception being handled.
std::string trace_of_current_exception() {
  const void* object = current_object();
  ring& r = thread_ring();
  // Newest first, so that a reused address finds its latest throw.
  for (std::size_t i = 1; i <= ring_size; ++i) {
    const capture& c = r.slots[(r.next + ring_size - i) % ring_size];
    if (c.depth == 0 || (object != nullptr && c.object != object)) continue;
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(c.frames, c.depth),
                                                    std::free);
    std::string text;
    // Frame 0 is the capture itself, frame 1 the interposed throw entry.
    for (int f = 2; f < c.depth; ++f) {
      text += (f == 2 ? "Raised at " : "Called from ");
      text += symbols ? frame_text(symbols.get()[f]) : "?";
      text += '\n';
    }
    return text;
  }
  return "";
}

}  // namespace

void install() noexcept {
  Backtrace::set_source(&trace_of_current_exception);
  installed.store(true, std::memory_order_release);
}

}  // namespace QCheck::Throw_hook

extern "C" {

using throw_entry = void (*)(void*, void*, void (*)(void*));

// Each compiler wants the declaration it already knows: g++ its built-in one,
// clang the one in <cxxabi.h> (whose noreturn attribute carries over).
#if defined(__clang__)
void __cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
#else
[[noreturn]] void __cxa_throw(void* object, void* type, void (*destroy)(void*)) {
#endif
  static const throw_entry next = reinterpret_cast<throw_entry>(dlsym(RTLD_NEXT, "__cxa_throw"));
  if (QCheck::Throw_hook::capturing()) QCheck::Throw_hook::record_throw(object);
  next(object, type, destroy);
  std::abort();  // not reached: the runtime's throw does not return
}
}
