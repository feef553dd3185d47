/*
 * Packs a failure into one short word of text and reads it back. token_of reduces a result to
 * hashes and the path to its input, and encode writes these as bytes, appends a hash of them as
 * checksum, and puts the whole in base64 behind a version prefix. decode undoes these layers in
 * reverse order and gives either the token or the reason it was refused. Writer and reader must
 * agree on field order and widths, so a change to one needs the same change in the other.
 */
#include "qcheck/replay_token.h"

#include <array>

#include "exn/exn.h"

namespace QCheck::Replay {
namespace {

// The position of a character is its value, both when base64 indexes it and when unbase64 searches
// it: '-' is 62 and '_' is 63.
constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Shifts put the low byte first whatever the byte order of the machine, so tokens carry over
// between machines.
void put_u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void put_u64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
// Seven bits a byte, low first; the top bit marks a byte that follows.
void put_varint(std::string& out, std::uint64_t v) {
  // 300 becomes 0xac 0x02: its low seven bits 0x2c with the top bit set, then the remaining 2.
  while (v >= 0x80) {
    out += static_cast<char>((v & 0x7f) | 0x80);
    v >>= 7;
  }
  out += static_cast<char>(v);
}

std::string base64(std::string_view bytes) {
  std::string text;
  std::uint32_t acc = 0;
  int bits = 0;
  for (const char c : bytes) {
    // `acc` is never cleared; old bits fall off its top, and just the low `bits` of it, at most 12
    // here, still matter.
    acc = (acc << 8) | static_cast<unsigned char>(c);
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      text += alphabet[(acc >> bits) & 0x3f];
    }
  }
  // Leftover bits are padded with zeros on the right, and no '=' is written: the single byte 0xff
  // gives "_w".
  if (bits > 0) text += alphabet[(acc << (6 - bits)) & 0x3f];
  return text;
}

// The bytes of `text`, or none when it holds a character outside the
// alphabet or leftover bits that are not zero (so that one byte string has
// exactly one text).
std::optional<std::string> unbase64(std::string_view text) {
  std::string bytes;
  std::uint32_t acc = 0;
  int bits = 0;
  for (const char c : text) {
    const std::size_t v = alphabet.find(c);
    if (v == std::string_view::npos) return std::nullopt;
    acc = ((acc << 6) | static_cast<std::uint32_t>(v)) & 0xffff;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((acc >> bits) & 0xff);
    }
  }
  // Six bits left over mean a lone last character, which no byte string produces. Nonzero
  // leftovers are refused as well: "_w" decodes to 0xff, while "_x" leaves 0001 and fails.
  if (bits >= 6 || (acc & ((1u << bits) - 1)) != 0) return std::nullopt;
  return bytes;
}

// Reads the payload front to back; any overrun makes it fail.
class reader {
 public:
  explicit reader(std::string_view bytes) : bytes_(bytes) {}
  bool u8(std::uint8_t& v) {
    if (at_ >= bytes_.size()) return false;
    v = static_cast<std::uint8_t>(bytes_[at_++]);
    return true;
  }
  bool u32(std::uint32_t& v) {
    // `at_` never passes the size, so the subtraction cannot wrap; a failed read here consumes
    // nothing.
    if (bytes_.size() - at_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i)
      v |= std::uint32_t{static_cast<std::uint8_t>(bytes_[at_++])} << (8 * i);
    return true;
  }
  bool u64(std::uint64_t& v) {
    if (bytes_.size() - at_ < 8) return false;
    v = 0;
    for (int i = 0; i < 8; ++i)
      v |= std::uint64_t{static_cast<std::uint8_t>(bytes_[at_++])} << (8 * i);
    return true;
  }
  bool varint(std::uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      std::uint8_t b = 0;
      if (!u8(b)) return false;
      // The tenth byte lands at bit 63, where one bit is left. A larger value would overflow 64
      // bits or announce an eleventh byte.
      if (shift == 63 && b > 1) return false;
      v |= std::uint64_t{b & 0x7fu} << shift;
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  std::size_t left() const { return bytes_.size() - at_; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

const std::string prefix = "stm" + std::to_string(token_version) + "-";

}  // namespace

// 32-bit FNV-1a; empty text gives the starting value. Its results are stored in tokens as test
// name, input, message and checksum, so another function here would make existing tokens
// unreadable.
std::uint32_t hash(std::string_view text) noexcept {
  std::uint32_t h = 2166136261u;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

// For an error this is the exception's text, or nothing when none was kept; otherwise the messages
// of the first instance, each ended by a newline. token_of stores its hash, so the wording and the
// newlines count.
std::string failure_text(const Test::result& r) {
  if (r.outcome == Test::state::errored) {
    return r.exception ? Exn::to_string(*r.exception) : std::string();
  }
  std::string text;
  if (!r.instances.empty()) {
    for (const std::string& m : r.instances.front().messages) text += m + "\n";
  }
  return text;
}

std::optional<token> token_of(const std::string& name, const Test::result& r) {
  // Without a path there is nothing to replay, and without an instance there is no input to hash.
  if (r.outcome == Test::state::success || !r.path || r.instances.empty()) return std::nullopt;
  token t;
  t.test = hash(name);
  t.errored = r.outcome == Test::state::errored;
  t.path = *r.path;
  t.input = hash(r.instances.front().text);
  t.message = hash(failure_text(r));
  return t;
}

std::string encode(const token& t) {
  std::string bytes;
  bytes += static_cast<char>(t.errored ? 1 : 0);
  put_u32(bytes, t.test);
  for (const std::uint64_t w : t.path.state) put_u64(bytes, w);
  put_varint(bytes, static_cast<std::uint64_t>(t.path.index));
  put_varint(bytes, static_cast<std::uint64_t>(t.path.count));
  // The number of steps goes ahead of them, since decode has no other way to tell where they end.
  put_varint(bytes, t.path.steps.size());
  for (const std::uint32_t s : t.path.steps) put_varint(bytes, s);
  put_u32(bytes, t.input);
  put_u32(bytes, t.message);
  // The hash is taken before put_u32 appends to `bytes`, so it covers all fields but not itself.
  put_u32(bytes, hash(bytes));
  return prefix + base64(bytes);
}

decoded decode(std::string_view text) {
  auto fail = [](std::string why) { return decoded{std::nullopt, std::move(why)}; };
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'))
    text.remove_suffix(1);
  if (text.substr(0, 3) != "stm") return fail("it does not start with \"stm\"");
  // The scan stops at 12, which allows a version of at most nine digits.
  std::size_t dash = 3;
  while (dash < text.size() && dash < 12 && text[dash] >= '0' && text[dash] <= '9') ++dash;
  if (dash == 3 || dash >= text.size() || text[dash] != '-') {
    return fail("it does not start with \"stm<version>-\"");
  }
  // Versions are compared as text, so one written with a leading zero counts as a different
  // version.
  if (text.substr(0, dash + 1) != prefix) {
    return fail("it is of version " + std::string(text.substr(3, dash - 3)) +
                ", this program reads version " + std::to_string(token_version));
  }
  const std::string_view letters = text.substr(dash + 1);
  // unbase64 refuses such characters too, but testing here first means that its failure below can
  // only come from a bad ending, which has its own message.
  if (letters.find_first_not_of(alphabet) != std::string_view::npos) {
    return fail("it holds a character that no token holds");
  }
  const std::optional<std::string> bytes = unbase64(letters);
  if (!bytes) return fail("its last character does not end a token (it was cut or mistyped)");
  if (bytes->size() < 4) return fail("it is too short");
  const std::string_view body = std::string_view(*bytes).substr(0, bytes->size() - 4);
  reader check(std::string_view(*bytes).substr(body.size()));
  std::uint32_t sum = 0;
  check.u32(sum);
  // The checksum is tested before the fields are read, so a typing slip is reported as such and
  // not as malformed contents.
  if (sum != hash(body)) return fail("its checksum does not match (it was cut or mistyped)");

  reader in(body);
  token t;
  std::uint8_t flags = 0;
  std::uint64_t index = 0, count = 0, steps = 0;
  bool ok = in.u8(flags) && flags <= 1 && in.u32(t.test);
  // Once `ok` is false the `&&` skips the remaining reads, and the fields not reached keep their
  // initial values.
  for (std::uint64_t& w : t.path.state) ok = ok && in.u64(w);
  // Each step takes at least one byte, so a count above the bytes left is refused before the loop
  // can grow the vector.
  ok = ok && in.varint(index) && in.varint(count) && in.varint(steps) &&
       index <= static_cast<std::uint64_t>(INT64_MAX) &&
       count <= static_cast<std::uint64_t>(INT64_MAX) && steps <= in.left();
  for (std::uint64_t i = 0; ok && i < steps; ++i) {
    std::uint64_t s = 0;
    ok = in.varint(s) && s <= UINT32_MAX;
    t.path.steps.push_back(static_cast<std::uint32_t>(s));
  }
  // Bytes left after the last field make the token invalid as well.
  ok = ok && in.u32(t.input) && in.u32(t.message) && in.left() == 0;
  if (!ok) return fail("its contents are malformed");
  t.errored = flags == 1;
  t.path.index = static_cast<std::int64_t>(index);
  t.path.count = static_cast<std::int64_t>(count);
  return decoded{std::move(t), {}};
}

}  // namespace QCheck::Replay
