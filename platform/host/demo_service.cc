#include "platform/host/demo_service.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pc::host {

namespace {

// Videotex controls.
constexpr char kBs = 0x08, kFf = 0x0C, kCon = 0x11, kRep = 0x12, kSep = 0x13, kCoff = 0x14,
               kCan = 0x18, kSs2 = 0x19, kEsc = 0x1B, kUs = 0x1F, kSo = 0x0E, kSi = 0x0F;

// Minitel colours, as ESC 40h + c selects the foreground and ESC 50h + c the background.
enum Colour : char { kBlack, kRed, kGreen, kYellow, kBlue, kMagenta, kCyan, kWhite };

// G1 mosaics: 20h plus one bit per sextant (01h 02h top, 04h 08h middle, 10h 40h bottom).
constexpr char kFullBlock = 0x7F;
constexpr char kUpperThird = 0x23;
constexpr char kLowerThird = 0x70;

// Where the menu's choice is typed (page row 20, after "Votre choix : ").
constexpr int kFieldRow = 20;
constexpr int kFieldColumn = 19;
constexpr size_t kFieldWidth = 2;

// Accented letters of the French texts as SS2 compositions (accent letter, base letter), the
// degree sign as SS2 '0'; capitals go unaccented, as a Minitel writes them.
struct Accent {
  char32_t code;
  std::string_view bytes;
};
constexpr std::array<Accent, 24> kAccents = {{
    {U'à',
     "\x19"
     "Aa"},
    {U'â',
     "\x19"
     "Ca"},
    {U'ä',
     "\x19"
     "Ha"},
    {U'ç',
     "\x19"
     "Kc"},
    {U'è',
     "\x19"
     "Ae"},
    {U'é',
     "\x19"
     "Be"},
    {U'ê',
     "\x19"
     "Ce"},
    {U'ë',
     "\x19"
     "He"},
    {U'î',
     "\x19"
     "Ci"},
    {U'ï',
     "\x19"
     "Hi"},
    {U'ô',
     "\x19"
     "Co"},
    {U'ö',
     "\x19"
     "Ho"},
    {U'ù',
     "\x19"
     "Au"},
    {U'û',
     "\x19"
     "Cu"},
    {U'ü',
     "\x19"
     "Hu"},
    {U'°',
     "\x19"
     "0"},
    {U'É', "E"},
    {U'È', "E"},
    {U'À', "A"},
    {U'Ç', "C"},
    {U'Ê', "E"},
    {U'Î', "I"},
    {U'Ï', "I"},
    {U'Ô', "O"},
}};
static_assert(kAccents.size() == 24);

// A page being written, with the few Videotex operations the pages use.
class Page {
 public:
  Page& Clear() { return Raw(kFf); }
  Page& At(int row, int column) {
    bytes_ += kUs;
    bytes_ += char(0x40 + row);
    bytes_ += char(0x40 + column);
    return *this;
  }
  Page& Fg(Colour c) { return Esc(char(0x40 + c)); }
  Page& Bg(Colour c) { return Esc(char(0x50 + c)); }
  Page& Normal() { return Esc(0x4C); }
  Page& DoubleHeight() { return Esc(0x4D); }
  Page& DoubleSize() { return Esc(0x4F); }
  Page& Inverse(bool on) { return Esc(on ? 0x5D : 0x5C); }
  Page& Mosaic() { return Raw(kSo); }
  Page& Letters() { return Raw(kSi); }
  Page& CursorOn() { return Raw(kCon); }
  Page& CursorOff() { return Raw(kCoff); }
  Page& ClearToEnd() { return Raw(kCan); }
  // One character n times: the character, then REP for the others.
  Page& Run(char c, int n) {
    bytes_ += c;
    while (n > 1) {
      const int more = std::min(n - 1, 63);
      bytes_ += kRep;
      bytes_ += char(0x40 + more);
      n -= more;
    }
    return *this;
  }
  // French text written in UTF-8 in this file, sent as the Minitel's 7-bit set.
  Page& Text(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
      const unsigned char b = utf8[i];
      if (b < 0x80) {
        bytes_ += char(b);
        ++i;
        continue;
      }
      char32_t code = '?';
      if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
        code = char32_t(((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
        i += 2;
      } else {
        ++i;
      }
      std::string_view out = "?";
      for (const Accent& a : kAccents) {
        if (a.code == code) out = a.bytes;
      }
      bytes_ += out;
    }
    return *this;
  }
  Page& Raw(char c) {
    bytes_ += c;
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  Page& Esc(char c) {
    bytes_ += kEsc;
    bytes_ += c;
    return *this;
  }
  std::string bytes_;
};

// The blue, white and red band at the top of every page.
void Banner(Page& p) {
  p.At(1, 1).Mosaic();
  p.Fg(kBlue).Run(kFullBlock, 13).Fg(kWhite).Run(kFullBlock, 14).Fg(kRed).Run(kFullBlock, 13);
  p.At(2, 1).Mosaic();
  p.Fg(kBlue).Run(kUpperThird, 13).Fg(kWhite).Run(kUpperThird, 14).Fg(kRed).Run(kUpperThird, 13);
  p.Letters();
}

void Heading(Page& p, int column, std::string_view text) {
  p.At(5, column).DoubleHeight().Fg(kYellow).Text(text).Normal();
}

// The keys the user may press, on the last row.
void Footer(Page& p, std::string_view key1, std::string_view what1, std::string_view key2,
            std::string_view what2) {
  p.At(24, 1).Fg(kWhite).Text(what1).Raw(' ').Inverse(true).Text(key1).Inverse(false);
  if (!key2.empty()) p.Raw(' ').Text(what2).Raw(' ').Inverse(true).Text(key2).Inverse(false);
}

std::string TitlePage() {
  Page p;
  p.Clear();
  Banner(p);
  p.At(7, 8).DoubleSize().Fg(kYellow).Text("DÉMONSTRATION").Normal();
  p.At(10, 7).Fg(kWhite).Text("Le service de démonstration");
  p.At(11, 8).Text("de votre émulateur Minitel");
  // A row of colour blocks, then its reflection in thirds.
  static constexpr std::array<Colour, 7> kBar = {kRed,     kGreen, kYellow, kBlue,
                                                 kMagenta, kCyan,  kWhite};
  p.At(14, 3).Mosaic();
  for (Colour c : kBar) p.Fg(c).Run(kFullBlock, 5);
  p.At(15, 3).Mosaic();
  for (Colour c : kBar) p.Fg(c).Run(kLowerThird, 5);
  p.Letters();
  p.At(19, 9).Fg(kCyan).Text("Service gratuit");
  Footer(p, "SUITE", "Pour entrer, appuyez sur", "", "");
  p.CursorOff();
  return p.bytes();
}

std::string MenuPage() {
  Page p;
  p.Clear();
  Banner(p);
  Heading(p, 16, "SOMMAIRE");
  p.At(8, 3).Fg(kCyan).Raw('1').Fg(kWhite).Text(" Le Minitel, qu'est-ce que c'est ?");
  p.At(10, 3).Fg(kCyan).Raw('2').Fg(kWhite).Text(" La météo du jour");
  p.At(12, 3).Fg(kCyan).Raw('3').Fg(kWhite).Text(" Les couleurs et les mosaïques");
  p.At(kFieldRow, 5).Fg(kWhite).Text("Votre choix : ").Run('.', kFieldWidth);
  p.At(kFieldRow, 23).Inverse(true).Text("ENVOI").Inverse(false);
  p.At(kFieldRow, kFieldColumn).CursorOn();
  return p.bytes();
}

std::string Minitel1Page() {
  Page p;
  p.Clear();
  Banner(p);
  Heading(p, 15, "LE MINITEL");
  p.At(8, 1).Fg(kWhite).Text("Le Minitel est un terminal de consulta-");
  p.At(9, 1).Text("tion : un écran, un clavier et un modem");
  p.At(10, 1).Text("dans un même boîtier, branché sur la");
  p.At(11, 1).Text("ligne téléphonique.");
  p.At(13, 1).Text("Il affiche des pages Vidéotex de 24");
  p.At(14, 1).Text("lignes de 40 caractères, en couleurs ou");
  p.At(15, 1).Text("en niveaux de gris, avec des mosaïques.");
  p.At(22, 34).Fg(kCyan).Text("1/2");
  Footer(p, "SUITE", "Page suivante", "SOMMAIRE", "");
  p.CursorOff();
  return p.bytes();
}

std::string Minitel2Page() {
  Page p;
  p.Clear();
  Banner(p);
  Heading(p, 15, "LE MINITEL");
  p.At(8, 1).Fg(kWhite).Text("Les touches de fonction guident la");
  p.At(9, 1).Text("consultation :");
  p.At(11, 3).Fg(kCyan).Text("ENVOI").Fg(kWhite).Text("    valide ce que vous tapez");
  p.At(12, 3).Fg(kCyan).Text("SUITE").Fg(kWhite).Text("    page suivante");
  p.At(13, 3).Fg(kCyan).Text("RETOUR").Fg(kWhite).Text("   page précédente");
  p.At(14, 3).Fg(kCyan).Text("SOMMAIRE").Fg(kWhite).Text(" retour au sommaire");
  p.At(22, 34).Fg(kCyan).Text("2/2");
  Footer(p, "RETOUR", "Page précédente", "SOMMAIRE", "");
  p.CursorOff();
  return p.bytes();
}

std::string WeatherPage() {
  Page p;
  p.Clear();
  Banner(p);
  Heading(p, 16, "LA MÉTÉO");
  struct City {
    std::string_view name;
    std::string_view sky;
    std::string_view temperature;
    Colour colour;
  };
  static constexpr std::array<City, 5> kCities = {{
      {"Paris", "nuageux", "14°", kWhite},
      {"Brest", "averses", "12°", kCyan},
      {"Lyon", "éclaircies", "16°", kYellow},
      {"Marseille", "ensoleillé", "21°", kYellow},
      {"Strasbourg", "brouillard", "9°", kWhite},
  }};
  int row = 8;
  for (const City& c : kCities) {
    p.At(row, 3).Fg(kWhite).Text(c.name);
    p.At(row, 16).Fg(c.colour).Text(c.sky);
    p.At(row, 31).Fg(kGreen).Text(c.temperature);
    row += 2;
  }
  Footer(p, "SOMMAIRE", "Retour au", "", "");
  p.CursorOff();
  return p.bytes();
}

std::string ColoursPage() {
  Page p;
  p.Clear();
  Banner(p);
  Heading(p, 10, "COULEURS ET MOSAÏQUES");
  struct Swatch {
    Colour colour;
    std::string_view name;
  };
  static constexpr std::array<Swatch, 8> kSwatches = {{
      {kBlack, "noir"},
      {kRed, "rouge"},
      {kGreen, "vert"},
      {kYellow, "jaune"},
      {kBlue, "bleu"},
      {kMagenta, "magenta"},
      {kCyan, "cyan"},
      {kWhite, "blanc"},
  }};
  int row = 7;
  for (const Swatch& s : kSwatches) {
    // A mosaic bar on its colour's background, then the colour's name in white.
    p.At(row, 3).Mosaic().Bg(s.colour).Fg(kWhite).Run(' ', 1).Fg(s.colour).Run(kFullBlock, 10);
    p.Letters().Fg(kWhite).Raw(' ').Text(s.name);
    row += 2;
  }
  Footer(p, "SOMMAIRE", "Retour au", "", "");
  p.CursorOff();
  return p.bytes();
}

// A message on the last row, the cursor then put back where the user types.
std::string Message(std::string_view text, const DemoState& state) {
  Page p;
  p.At(24, 1).Fg(kYellow).Text(text).ClearToEnd();
  if (state.page == DemoPage::kMenu) p.At(kFieldRow, int(kFieldColumn + state.field.size()));
  return p.bytes();
}

std::string ClearField(DemoState* state) {
  state->field.clear();
  Page p;
  p.At(kFieldRow, kFieldColumn).Fg(kWhite).Run('.', kFieldWidth).At(kFieldRow, kFieldColumn);
  return p.bytes();
}

std::string ShowPage(DemoPage page, DemoState* state) {
  state->page = page;
  state->field.clear();
  return DemoPageBytes(page);
}

// The function keys a Minitel sends as SEP and a letter.
std::string FunctionKey(char key, DemoState* state) {
  switch (key) {
    case 'A':  // Envoi
      if (state->page == DemoPage::kTitle) return ShowPage(DemoPage::kMenu, state);
      if (state->page == DemoPage::kMenu) {
        if (state->field == "1") return ShowPage(DemoPage::kMinitel1, state);
        if (state->field == "2") return ShowPage(DemoPage::kWeather, state);
        if (state->field == "3") return ShowPage(DemoPage::kColours, state);
        const std::string cleared = ClearField(state);
        return cleared + Message("Choix incorrect : tapez 1, 2 ou 3", *state);
      }
      if (state->page == DemoPage::kMinitel1) return ShowPage(DemoPage::kMinitel2, state);
      return "";
    case 'H':  // Suite
      if (state->page == DemoPage::kTitle) return ShowPage(DemoPage::kMenu, state);
      if (state->page == DemoPage::kMinitel1) return ShowPage(DemoPage::kMinitel2, state);
      if (state->page == DemoPage::kMenu) return Message("Tapez votre choix puis ENVOI", *state);
      return Message("Dernière page", *state);
    case 'B':  // Retour
      switch (state->page) {
        case DemoPage::kTitle:
          return Message("Première page", *state);
        case DemoPage::kMenu:
          return ShowPage(DemoPage::kTitle, state);
        case DemoPage::kMinitel2:
          return ShowPage(DemoPage::kMinitel1, state);
        default:
          return ShowPage(DemoPage::kMenu, state);
      }
    case 'F':  // Sommaire
      return ShowPage(DemoPage::kMenu, state);
    case 'C':  // Répétition
      return ShowPage(state->page, state);
    case 'D':  // Guide
      if (state->page == DemoPage::kMenu) return Message("Tapez 1, 2 ou 3 puis ENVOI", *state);
      return Message("SUITE, RETOUR ou SOMMAIRE", *state);
    case 'G':  // Correction
      if (state->page != DemoPage::kMenu || state->field.empty()) return "";
      state->field.pop_back();
      return std::string{kBs, '.', kBs};
    case 'E':  // Annulation
      if (state->page != DemoPage::kMenu) return "";
      return ClearField(state);
    case 'I':  // Connexion/Fin: the user leaves the service
      state->ended = true;
      return "";
    default:
      return "";
  }
}

}  // namespace

std::string DemoPageBytes(DemoPage page) {
  switch (page) {
    case DemoPage::kTitle:
      return TitlePage();
    case DemoPage::kMenu:
      return MenuPage();
    case DemoPage::kMinitel1:
      return Minitel1Page();
    case DemoPage::kMinitel2:
      return Minitel2Page();
    case DemoPage::kWeather:
      return WeatherPage();
    case DemoPage::kColours:
      return ColoursPage();
  }
  return "";
}

std::string DemoKeyReader::Feed(uint8_t byte, DemoState* state) {
  byte &= 0x7F;
  if (afterSep_) {
    afterSep_ = false;
    return FunctionKey(char(byte), state);
  }
  if (skipAfterSs2_ > 0) {
    // SS2, then an accent waiting for its letter, or a symbol on its own.
    --skipAfterSs2_;
    if (skipAfterSs2_ == 1 &&
        std::string_view("ABCHK").find(char(byte)) == std::string_view::npos) {
      skipAfterSs2_ = 0;
    }
    return "";
  }
  if (byte == kSep) {
    afterSep_ = true;
    return "";
  }
  if (byte == kSs2) {
    skipAfterSs2_ = 2;
    return "";
  }
  if (byte < 0x20 || byte == 0x7F) return "";
  if (state->page != DemoPage::kMenu || state->field.size() >= kFieldWidth) return "";
  // The service echoes what is typed: the terminal does not while it is connected.
  state->field += char(byte);
  return std::string(1, char(byte));
}

DemoService::DemoService(EventLoop& loop, RemoteClient* client) : loop_(loop), client_(client) {}

DemoService::~DemoService() = default;

void DemoService::Open() {
  if (event_) return;
  event_ = loop_.ScheduleAfter(0, [this] {
    event_.Release();
    connected_ = true;
    client_->RemoteConnected();
    Queue(DemoPageBytes(DemoPage::kTitle));
  });
}

bool DemoService::Read(uint8_t* byte) {
  if (out_.empty()) return false;
  *byte = out_.front();
  out_.pop_front();
  return true;
}

void DemoService::Write(uint8_t byte) {
  if (!Connected()) return;
  const std::string reply = reader_.Feed(byte, &state_);
  if (state_.ended) {
    // Told from the event queue: the client may destroy the service when it hears of it.
    event_ = loop_.ScheduleAfter(0, [this] {
      event_.Release();
      client_->RemoteEnded();
    });
    return;
  }
  Queue(reply);
}

void DemoService::Queue(const std::string& bytes) {
  if (bytes.empty()) return;
  out_.insert(out_.end(), bytes.begin(), bytes.end());
  client_->RemoteReadable();
}

RemoteFactory DemoServiceFactory(EventLoop& loop) {
  return [&loop](RemoteClient* client) -> std::unique_ptr<Remote> {
    return std::make_unique<DemoService>(loop, client);
  };
}

}  // namespace pc::host
