/*
 * Compiles a line-based page description into terminal bytes, a starting and an ending mode, and a
 * list of input fields. CompilePageSource feeds lines in order to one Compiler, which splits each
 * into tokens, picks a handler by the first token and drives a VtxWriter. The handlers share the
 * writer, the current arguments and a running column used to refuse text that would run past the
 * row. The first error stops the compilation, and the bytes are handed over only by Finish, after
 * the last line.
 */
#include "platform/host/demo/page_source.h"

#include <array>
#include <charconv>
#include <utility>

namespace demo {

namespace {

struct Named {
  std::string_view name;
  int value;
};

constexpr std::array<Named, 8> kColours = {{{"black", kBlack},
                                            {"red", kRed},
                                            {"green", kGreen},
                                            {"yellow", kYellow},
                                            {"blue", kBlue},
                                            {"magenta", kMagenta},
                                            {"cyan", kCyan},
                                            {"white", kWhite}}};
static_assert(kColours.size() == 8);

constexpr std::array<Named, 4> kModes = {{{"videotex", int(TerminalMode::kVideotex)},
                                          {"mixte", int(TerminalMode::kMixte)},
                                          {"teleinfo40", int(TerminalMode::kTeleInfo40)},
                                          {"teleinfo80", int(TerminalMode::kTeleInfo80)}}};
static_assert(kModes.size() == 4);

// On an unknown name the value is left untouched, so callers must test the result.
template <size_t N>
bool Lookup(const std::array<Named, N>& table, std::string_view name, int* value) {
  for (const Named& n : table) {
    if (n.name == name) {
      *value = n.value;
      return true;
    }
  }
  return false;
}

// The quoted flag outlives the quotes because handlers depend on it: text requires a quoted
// argument, and Number refuses one.
struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line into words and quoted strings. False on an unterminated string.
bool Tokenise(std::string_view line, std::vector<Token>* tokens) {
  size_t i = 0;
  while (i < line.size()) {
    // The carriage return counts as a blank, so files with CRLF line ends read the same.
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    Token t;
    if (line[i] == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash takes the next character literally, which is how a quote or a backslash gets
        // into a string; \n gives a plain n, not a line break.
        if (c == '\\' && i < line.size()) {
          t.text += line[i++];
        } else {
          t.text += c;
        }
      }
      if (!closed) return false;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        t.text += line[i++];
      }
    }
    tokens->push_back(std::move(t));
  }
  return true;
}

// The whole token must be digits of the base: "12a" fails in base 10, since parsing stops before
// its end. A minus sign is accepted, so callers check the lower bound themselves.
bool Number(const Token& t, int base, int* value) {
  if (t.quoted || t.text.empty()) return false;
  const char* end = t.text.data() + t.text.size();
  const auto result = std::from_chars(t.text.data(), end, *value, base);
  return result.ec == std::errc() && result.ptr == end;
}

// Holds the state carried from one line to the next. It writes through the out and error pointers
// it is given, so both must outlive it.
class Compiler {
 public:
  Compiler(CompiledPage* out, SourceError* error) : out_(out), error_(error) {}

  bool Line(int number, std::string_view line) {
    line_ = number;
    std::vector<Token> tokens;
    if (!Tokenise(line, &tokens)) return Fail("chaîne sans guillemet fermant");
    // Blank lines and comments return before seenCommand_ is set, so they may stand above "mode".
    // A '#' starts a comment only as the first token of a line.
    if (tokens.empty() || tokens[0].text[0] == '#') return true;
    const std::string& command = tokens[0].text;
    args_ = std::vector<Token>(tokens.begin() + 1, tokens.end());
    if (command == "mode") return Mode();
    seenCommand_ = true;
    // The comma expression ends in true so that the whole yields a bool. Column 0 means unknown,
    // so text written before the next "at" is not measured.
    if (command == "clear") return NoArgs() && (writer_.Clear(), column_ = 0, width_ = 1, true);
    if (command == "at") return At();
    if (command == "fg" || command == "bg") return Colour(command == "fg");
    if (command == "size") return Size();
    if (command == "blink" || command == "mask" || command == "inverse" || command == "underline")
      return Switch(command);
    if (command == "mosaic") return VideotexOnly() && NoArgs() && (writer_.Mosaic(), true);
    if (command == "letters") return VideotexOnly() && NoArgs() && (writer_.Letters(), true);
    if (command == "text") return Text();
    if (command == "run") return Run();
    if (command == "rep") return Rep();
    if (command == "bytes") return Bytes();
    if (command == "csi") return Csi();
    if (command == "attr") return Attribute();
    if (command == "cursor") return Cursor();
    if (command == "switch") return SwitchMode();
    if (command == "field") return Field();
    return Fail("commande inconnue \"" + command + "\"");
  }

  void Finish() {
    out_->endMode = writer_.mode();
    out_->bytes = writer_.Take();
  }

 private:
  // Returns false so that a handler can fail in one statement. A later call replaces the message,
  // which is how a handler's own wording overrides the one Count has just stored.
  bool Fail(const std::string& message) {
    error_->line = line_;
    error_->message = message;
    return false;
  }
  bool Count(size_t n) {
    if (args_.size() == n) return true;
    return Fail("nombre d'arguments incorrect (" + std::to_string(n) + " attendus)");
  }
  bool NoArgs() { return Count(0); }
  // Tests the writer's current mode, not the one the page began in, so the answer can change after
  // a "switch".
  bool VideotexOnly() {
    if (writer_.mode() == TerminalMode::kVideotex) return true;
    return Fail("attribut Vidéotex hors du mode Vidéotex");
  }
  bool Mode() {
    int mode = 0;
    // Setting the mode replaces the writer, which would discard whatever was already written. A
    // second "mode" is refused for the same reason, as the first one sets seenCommand_.
    if (seenCommand_) return Fail("\"mode\" doit précéder la page");
    if (!Count(1) || !Lookup(kModes, args_[0].text, &mode)) return Fail("mode inconnu");
    out_->mode = TerminalMode(mode);
    writer_ = VtxWriter(out_->mode);
    seenCommand_ = true;
    return true;
  }
  bool Position(int* row, int* column) {
    if (!Number(args_[0], 10, row) || !Number(args_[1], 10, column)) {
      return Fail("position non numérique");
    }
    // Rows and columns count from 1, and the right-hand limit follows the mode in force at this
    // line.
    if (*row < 1 || *row > 24 || *column < 1 || *column > ColumnsOf(writer_.mode())) {
      return Fail("position hors de la page");
    }
    return true;
  }
  bool At() {
    int row = 0, column = 0;
    if (!Count(2) || !Position(&row, &column)) return false;
    writer_.At(row, column);
    column_ = column;
    width_ = 1;  // a US resets the attributes, the size with them
    return true;
  }
  // Characters written from a known column must end on the row: a page that wraps a text onto
  // the next row has it in the wrong place.
  bool Advance(int characters) {
    if (column_ == 0) return true;
    // On a 40-column row, one double-width character at column 39 moves the column to 41, and 41 -
    // 1 still fits. Two of them reach 43 and fail.
    column_ += characters * width_;
    if (column_ - 1 > ColumnsOf(writer_.mode())) {
      return Fail("texte au-delà de la colonne " + std::to_string(ColumnsOf(writer_.mode())));
    }
    return true;
  }
  bool Colour(bool foreground) {
    int c = 0;
    if (!VideotexOnly() || !Count(1)) return false;
    if (!Lookup(kColours, args_[0].text, &c)) return Fail("couleur inconnue");
    if (foreground) {
      // The qualifier is needed because inside the class the plain name Colour finds this method,
      // not the type.
      writer_.Fg(demo::Colour(c));
    } else {
      writer_.Bg(demo::Colour(c));
    }
    return true;
  }
  bool Size() {
    if (!VideotexOnly() || !Count(1)) return false;
    const std::string& s = args_[0].text;
    // Only the two sizes that widen a character count double; double height still takes one
    // column.
    width_ = s == "width" || s == "double" ? 2 : 1;
    if (s == "normal") {
      writer_.NormalSize();
    } else if (s == "height") {
      writer_.DoubleHeight();
    } else if (s == "width") {
      writer_.DoubleWidth();
    } else if (s == "double") {
      writer_.DoubleSize();
    } else {
      return Fail("taille inconnue");
    }
    return true;
  }
  bool OnOff(bool* on) {
    if (!Count(1)) return false;
    if (args_[0].text != "on" && args_[0].text != "off") return Fail("on ou off attendu");
    *on = args_[0].text == "on";
    return true;
  }
  bool Switch(const std::string& what) {
    bool on = false;
    if (!VideotexOnly() || !OnOff(&on)) return false;
    if (what == "blink") writer_.Blink(on);
    if (what == "mask") writer_.Mask(on);
    if (what == "inverse") writer_.Inverse(on);
    if (what == "underline") writer_.Underline(on);
    return true;
  }
  bool Text() {
    // Quotes are compulsory, so a bare word is an error even when it is the only argument.
    if (!Count(1) || !args_[0].quoted) return Fail("texte entre guillemets attendu");
    std::string bytes;
    char32_t bad = 0;
    if (!AppendText(args_[0].text, writer_.mode(), &bytes, &bad)) {
      return Fail("caractère impossible sur un Minitel (U+" + std::to_string(uint32_t(bad)) + ")");
    }
    for (char c : bytes) writer_.Byte(c);
    // The width is measured on the source text, not on the bytes produced, whose number can differ
    // from the columns filled.
    return Advance(TextWidth(args_[0].text));
  }
  bool Run() {
    int byte = 0, count = 0;
    // The byte is read in hexadecimal but the count in decimal: "run 2D 40" gives forty 0x2D
    // bytes.
    if (!Count(2) || !Number(args_[0], 16, &byte) || !Number(args_[1], 10, &count) || byte < 0x20 ||
        byte > 0x7F || count < 1) {
      return Fail("run OCTET(20..7F) NOMBRE attendu");
    }
    writer_.Run(char(byte), count);
    return Advance(count);
  }
  bool Rep() {
    int count = 0;
    if (!Count(1) || !Number(args_[0], 10, &count) || count < 1) return Fail("rep NOMBRE attendu");
    writer_.Repeat(count);
    // Counts only the repeats, as the character itself was counted when written: one character at
    // column 1, then "rep 39", just fills a 40-column row.
    return Advance(count);
  }
  bool Bytes() {
    if (args_.empty()) return Fail("octets attendus");
    for (const Token& t : args_) {
      int b = 0;
      if (!Number(t, 16, &b) || b < 0 || b > 0xFF) return Fail("octet hexadécimal attendu");
      writer_.Byte(char(b));
    }
    // Raw bytes may move the cursor or change the size, so the column is no longer known until the
    // next "at".
    column_ = 0;
    return true;
  }
  bool Csi() {
    if (!Count(1) || !args_[0].quoted) return Fail("paramètres entre guillemets attendus");
    writer_.Csi(args_[0].text);
    column_ = 0;  // the cursor may have moved anywhere
    return true;
  }
  bool Attribute() {
    int n = 0;
    if (writer_.mode() == TerminalMode::kVideotex) return Fail("attr hors des modes 80 colonnes");
    if (!Count(1) || !Number(args_[0], 10, &n) || n < 0 || n > 99) return Fail("attr N attendu");
    // "attr 7" sends the parameters and final byte "7m". This moves no cursor, so the column stays
    // valid, unlike after "csi".
    writer_.Csi(std::to_string(n) + "m");
    return true;
  }
  bool Cursor() {
    bool on = false;
    if (!OnOff(&on)) return false;
    if (on) {
      writer_.CursorOn();
    } else {
      writer_.CursorOff();
    }
    return true;
  }
  bool SwitchMode() {
    int mode = 0;
    // TeleInfo 40 is a known name but is refused here; a page can only begin in it, through
    // "mode".
    if (!Count(1) || !Lookup(kModes, args_[0].text, &mode) ||
        TerminalMode(mode) == TerminalMode::kTeleInfo40) {
      return Fail("switch mixte, teleinfo80 ou videotex attendu");
    }
    writer_.SwitchTo(TerminalMode(mode));
    column_ = 0;
    return true;
  }
  bool Field() {
    SourceField f;
    if (!Count(4) || args_[0].quoted) return Fail("field NOM LIGNE COLONNE LARGEUR attendu");
    f.name = args_[0].text;
    // Dropping the name moves row and column to the places Position reads, 0 and 1, and leaves the
    // width at 2.
    args_.erase(args_.begin());
    if (!Position(&f.row, &f.column)) return false;
    // The field must end on its own row: on 40 columns, column 30 with width 11 ends at 40 and
    // passes, while width 12 fails.
    if (!Number(args_[2], 10, &f.width) || f.width < 1 ||
        f.column + f.width - 1 > ColumnsOf(writer_.mode())) {
      return Fail("largeur de champ hors de la page");
    }
    out_->fields.push_back(f);
    return true;
  }

  CompiledPage* out_;
  SourceError* error_;
  VtxWriter writer_;
  std::vector<Token> args_;
  int line_ = 0;
  int column_ = 0;  // where the next character goes, 0 when unknown
  int width_ = 1;   // columns a character takes
  bool seenCommand_ = false;
};

}  // namespace

// On failure the output may already hold the mode and some fields, but its bytes stay empty, so
// use it only when this returns true.
bool CompilePageSource(std::string_view source, CompiledPage* out, SourceError* error) {
  *out = CompiledPage{};
  Compiler compiler(out, error);
  int number = 0;
  while (!source.empty()) {
    const size_t end = source.find('\n');
    const std::string_view line = source.substr(0, end);
    // The last line needs no newline: when none is found, the whole remainder is that line and the
    // source becomes empty, which ends the loop.
    source = end == std::string_view::npos ? std::string_view() : source.substr(end + 1);
    // Numbers are raised before use, so errors count lines from 1, blank and comment lines
    // included.
    if (!compiler.Line(++number, line)) return false;
  }
  compiler.Finish();
  return true;
}

}  // namespace demo
