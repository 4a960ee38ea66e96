#include "platform/host/demo/directory.h"

#include <array>
#include <cctype>

#include "platform/host/demo/vtx_writer.h"

namespace demo {

namespace {

constexpr std::array<Subscriber, 14> kSubscribers = {{
    {"MARTIN Jean", "01 43 22 17 05", "12 rue des Lilas", "75011", "PARIS", "75"},
    {"MARTIN Sophie", "01 45 80 33 12", "4 allée des Tilleuls", "75014", "PARIS", "75"},
    {"MARTIN Paul", "01 42 61 09 48", "27 boulevard Voltaire", "75011", "PARIS", "75"},
    {"MARTINEZ Lucie", "01 47 05 66 21", "8 place de l'Église", "75007", "PARIS", "75"},
    {"MARTINET Hélène", "01 46 33 90 14", "3 impasse du Marché", "75005", "PARIS", "75"},
    {"MARTIN Gérard", "01 48 74 52 30", "56 rue de Provence", "75009", "PARIS", "75"},
    {"DURAND Michel", "01 40 28 11 96", "19 quai de la Tournelle", "75005", "PARIS", "75"},
    {"DURAND Anne", "04 78 42 15 63", "7 rue Mercière", "69002", "LYON", "69"},
    {"DUPONT Marc", "04 72 33 81 07", "31 cours Lafayette", "69003", "LYON", "69"},
    {"LEFEVRE Chantal", "04 91 54 27 88", "2 rue du Panier", "13002", "MARSEILLE", "13"},
    {"MARTIN Yves", "04 91 90 12 45", "15 boulevard Périer", "13008", "MARSEILLE", "13"},
    {"BERNARD Louis", "05 56 44 70 19", "40 cours de l'Intendance", "33000", "BORDEAUX", "33"},
    {"GARNIER Élise", "05 56 81 23 57", "9 rue Sainte-Catherine", "33000", "BORDEAUX", "33"},
    {"ROUSSEAU Pierre", "02 99 30 64 72", "11 rue de la Soif", "35000", "RENNES", "35"},
}};
static_assert(kSubscribers.size() == 14);

// A letter without case or accent: the accented letters a Minitel keyboard types (as SS2,
// accent, letter) reach the search already reduced to their base letter, and the directory's
// own texts hold UTF-8 accents on lower-case letters and É.
std::string Folded(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = utf8[i];
    if (c < 0x80) {
      out += char(std::toupper(c));
      continue;
    }
    // Two-byte Latin-1 letters: the base letter of the accented ones the directory holds.
    if ((c == 0xC3) && i + 1 < utf8.size()) {
      const unsigned char d = utf8[++i];
      static constexpr std::string_view kFrom =
          "\xA0\xA2\xA4\xA7\xA8\xA9\xAA\xAB\xAE\xAF\xB4\xB6"
          "\xB9\xBB\xBC\x89\x88\x80";
      static constexpr std::string_view kTo = "AAACEEEEIIOOUUUEEA";
      const size_t at = kFrom.find(char(d));
      if (at != std::string_view::npos) out += kTo[at];
    }
  }
  return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string Trimmed(std::string_view text) {
  size_t first = 0, last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  return std::string(text.substr(first, last - first));
}

}  // namespace

std::span<const Subscriber> Subscribers() {
  return kSubscribers;
}

std::vector<const Subscriber*> Search(std::string_view name, std::string_view town) {
  const std::string n = Folded(Trimmed(name)), t = Folded(Trimmed(town));
  std::vector<const Subscriber*> found;
  if (n.empty() || t.empty()) return found;
  for (const Subscriber& s : kSubscribers) {
    if (StartsWith(Folded(s.name), n) && StartsWith(Folded(s.town), t)) found.push_back(&s);
  }
  return found;
}

std::string AnswerPage(std::string_view frame, const std::vector<const Subscriber*>& answers,
                       int page) {
  VtxWriter w;
  for (char c : frame) w.Byte(c);
  if (answers.empty()) return w.Take();
  const Subscriber& first = *answers.front();
  // The heading: the département's number at column 4, then the town.
  w.At(2, 5).Fg(kYellow).Text(first.departement).Text(" ").Text(first.town);
  const int pages = AnswerPageCount(answers.size());
  w.At(22, 36).Fg(kCyan).Text(std::to_string(page + 1) + "/" + std::to_string(pages));
  for (int k = 0; k < kEntriesPerPage; ++k) {
    const size_t index = size_t(page * kEntriesPerPage + k);
    if (index >= answers.size()) break;
    const Subscriber& s = *answers[index];
    const int row = 4 + 4 * k;
    w.At(row, 3).Fg(kCyan).Text(std::to_string(k + 1));
    // Each field is filled to its width with spaces, so that what a capture takes of it is
    // the text and blanks, as a page of the directory shows it.
    w.At(row, 5).Fg(kWhite).Text(s.name).Run(' ', 21 - TextWidth(s.name));
    w.Fg(kGreen).Text(s.number).Run(' ', 15 - TextWidth(s.number));
    w.At(row + 1, 5).Fg(kWhite).Text(s.street).Run(' ', 35 - TextWidth(s.street));
    w.At(row + 2, 5).Text(s.postcode).Text(" ").Text(s.town).Text(" ");
    const int used = 5 + TextWidth(s.postcode) + 1 + TextWidth(s.town) + 1;
    w.Fg(kBlue).Run('`', 41 - used);
  }
  return w.Take();
}

}  // namespace demo
