// Elements that compare by key only but carry a tag that tells them apart:
// which of two equal elements a collection keeps shows in the tag.
#pragma once

namespace Cases {

struct tagged {
  int key;
  char tag;
  // Sets compare with <=> alone; == is there to agree with it, as an element
  // type must.
  [[maybe_unused]] friend bool operator==(const tagged& a, const tagged& b) {
    return a.key == b.key;
  }
  friend auto operator<=>(const tagged& a, const tagged& b) { return a.key <=> b.key; }
};

}  // namespace Cases
