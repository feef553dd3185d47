// std::chrono's durations, time points and clocks without the rest of
// <chrono>. Since C++20 that header also brings the calendar, the time zones
// and their stream output, and with them <sstream>: parsed by every file that
// includes a header naming a time limit. GCC's library keeps the durations
// and clocks in a header of their own; with another library the standard
// header is used.
#pragma once

#include <version>

#if defined(__GLIBCXX__) && __has_include(<bits/chrono.h>)
#include <bits/chrono.h>
#else
#include <chrono>
#endif
