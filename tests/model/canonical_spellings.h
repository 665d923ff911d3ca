#pragma once

#include <string>
#include <vector>

namespace velmora::testing {

// Two spellings of a text and whether text equality holds them equal: canonically equivalent
// spellings (precomposed or decomposed marks, marks in another order, singletons) are one
// text; compatibility forms, other letters, case and blanks are not.
struct Spelling {
  const char* what;
  std::string a;
  std::string b;
  bool equal;
};

inline const std::vector<Spelling>& spellings() {
  static const std::vector<Spelling> rows = {
      {"same bytes", "Ulusal", "Ulusal", true},
      {"precomposed and decomposed cedilla", "\xC3\x87ocuk", "C\xCC\xA7ocuk", true},
      {"precomposed and decomposed diaeresis", "M\xC3\xBCzik", "Mu\xCC\x88zik", true},
      {"decomposed and precomposed breve", "Dag\xCC\x86", "Da\xC4\x9F", true},
      {"two marks in either order", "a\xCC\xA3\xCC\x82", "a\xCC\x82\xCC\xA3", true},
      {"Kelvin sign and the letter K", "\xE2\x84\xAAutular", "Kutular", true},
      {"Angstrom sign and A with ring", "\xE2\x84\xAB", "\xC3\x85", true},
      {"another letter", "Ulusal", "Ulusa1", false},
      {"mark dropped", "M\xC3\xBCzik", "Muzik", false},
      {"case", "m\xC3\xBCzik", "Mu\xCC\x88zik", false},
      {"compatibility ligature", "\xEF\xAC\x81lmler", "filmler", false},
      {"inner blank", "Kanal", "Ka nal", false},
  };
  return rows;
}

}  // namespace velmora::testing
