// The ready arbitraries for command arguments.
#include "STM/arbitraries.h"

#include "exn/exn.h"
#include "text/text.h"

namespace STM::Arb {

// Builds the integer and string arbitraries that commands draw their arguments from, each paired
// with a shrinker. A shrinker returns an iterator that hands candidates to a consumer and returns
// false as soon as the consumer does, so a search can stop early. int_range picks the origin that
// shrink_towards works from, and small_string joins a character generator to shrink_small_string.
// The closing instantiations emit element_of for strings and 64-bit integers.
QCheck::Iter::iter<std::int64_t> shrink_towards(std::int64_t origin, std::int64_t x) {
  return [origin, x](QCheck::Iter::consumer<std::int64_t> k) {
    // Without this return the distance would be 0 and the loop would offer x itself as its own
    // shrink.
    if (x == origin) return true;
    // The distance fits in 64 unsigned bits for any two int64_t values. The
    // candidate lies dist - d from the origin, d halving from dist down to 1:
    // the origin first, then halfway, ..., then the neighbour of x.
    const bool above = x > origin;
    const std::uint64_t dist =
        above ? static_cast<std::uint64_t>(x) - static_cast<std::uint64_t>(origin)
              : static_cast<std::uint64_t>(origin) - static_cast<std::uint64_t>(x);
    // From origin 0 and x 10, d runs 10, 5, 2, 1 and the candidates are 0, 5, 8, 9. d never falls
    // to 0, so x is not offered.
    for (std::uint64_t d = dist;; d /= 2) {
      const std::uint64_t from_origin = dist - d;
      // The sum is taken unsigned because from_origin can exceed the largest int64_t when the ends
      // lie far apart.
      const std::int64_t candidate =
          above ? static_cast<std::int64_t>(static_cast<std::uint64_t>(origin) + from_origin)
                : static_cast<std::int64_t>(static_cast<std::uint64_t>(origin) - from_origin);
      if (!k(candidate)) return false;
      if (d <= 1) return true;
    }
  };
}

integer_range int_range(std::int64_t lo, std::int64_t hi) {
  if (lo > hi) throw ::Exn::Invalid_argument("STM.Arb.int_range");
  // The origin is the value of the range nearest zero: 3 for 3..9, -3 for -9..-3, 0 for -4..7.
  // Candidates between it and a drawn value therefore stay in the range.
  const std::int64_t origin = lo > 0 ? lo : (hi < 0 ? hi : 0);
  return integer_range(QCheck::make<std::int64_t>(
                           QCheck::Gen::int_range(lo, hi), QCheck::Print::int_,
                           [origin](const std::int64_t& x) { return shrink_towards(origin, x); }),
                       lo, hi);
}

QCheck::Iter::iter<std::string> shrink_small_string(const std::string& s) {
  return [s](QCheck::Iter::consumer<std::string> k) {
    const std::vector<char> chars(s.begin(), s.end());
    const bool more = QCheck::Shrink::list_spine(chars)([&](const std::vector<char>& shorter) {
      return k(std::string(shorter.begin(), shorter.end()));
    });
    if (!more) return false;
    // After the shorter strings, one character at a time becomes 'a': "bad" gives "aad", then
    // "baa". Skipping an existing 'a' keeps the string from being offered as its own shrink.
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == 'a') continue;
      std::string simpler = s;
      simpler[i] = 'a';
      if (!k(simpler)) return false;
    }
    return true;
  };
}

QCheck::arbitrary<std::string> small_string(std::int64_t max_length) {
  // A bound of 0 is accepted and leaves only the empty string.
  if (max_length < 0) throw ::Exn::Invalid_argument("STM.Arb.small_string");
  QCheck::Gen::gen<char> ch = QCheck::Gen::map([](std::int64_t c) { return static_cast<char>(c); },
                                               QCheck::Gen::int_range(' ', '~'));
  return QCheck::make<std::string>(
      QCheck::Gen::string_size(QCheck::Gen::int_range(0, max_length), std::move(ch)),
      QCheck::Print::string, shrink_small_string);
}

template QCheck::arbitrary<std::string> element_of(std::vector<std::string>,
                                                   QCheck::Print::string_of<std::string>);
template QCheck::arbitrary<std::int64_t> element_of(std::vector<std::int64_t>,
                                                    QCheck::Print::string_of<std::int64_t>);
template QCheck::arbitrary<std::string> element_of(std::initializer_list<std::string>,
                                                   QCheck::Print::string_of<std::string>);
template QCheck::arbitrary<std::int64_t> element_of(std::initializer_list<std::int64_t>,
                                                    QCheck::Print::string_of<std::int64_t>);
template QCheck::arbitrary<std::string> element_of(std::initializer_list<std::string>,
                                                   std::string (*)(const std::string&));
template QCheck::arbitrary<std::int64_t> element_of(std::initializer_list<std::int64_t>,
                                                    std::string (*)(const std::int64_t&));
template QCheck::arbitrary<std::string> element_of(std::initializer_list<const char*>,
                                                   QCheck::Print::string_of<std::string>);
template QCheck::arbitrary<std::string> element_of(std::initializer_list<const char*>,
                                                   std::string (*)(const std::string&));

}  // namespace STM::Arb
