// std::function and std::hash without the rest of <functional>. Since C++17
// that header also brings the searchers with their hash tables and
// algorithms: about 18,000 preprocessed lines with GCC's library, parsed by
// every file that includes one of our headers. GCC's library keeps each of
// the two class templates in a header of its own; with another library the
// standard header is used.
#pragma once

#include <version>

#if defined(__GLIBCXX__) && __has_include(<bits/std_function.h>)
#include <bits/functional_hash.h>
#include <bits/std_function.h>
#else
#include <functional>
#endif
