// The prices and connection-log module: the price table and its PRX files, the price editor, the
// cost of each connection from its own duration and the rate of its service, the run's totals,
// and the VEVODEZA.INF log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "costs/costs_port.h"
#include "formats/prx/price_file.h"
#include "ui/palette.h"
#include "ui/services.h"

namespace costs {

// A log that cannot be written is tried again this often, not at every turn of the main loop,
// so that the error box leaves the keyboard to the user in between.
inline constexpr uint32_t kLogRetryMs = 5000;

inline constexpr std::string_view kDefaultLogName = "VEVODEZA.INF";
inline constexpr std::string_view kLastPriceFile = "LASTPRIX.PRX";
inline constexpr std::string_view kPriceMask = "*.PRX";
// CP437 (\212 è).
inline constexpr std::string_view kPriceAccessError = "Erreur d'acc\212s au(x) .PRX";
inline constexpr std::string_view kPriceNotValid = "Fichier .PRX NON valide";
inline constexpr std::string_view kLogLine = "[Fichier d'espionnage: ";
// A record written short, as the run-time library reports it.
inline constexpr uint16_t kShortRecord = 102;

// The log file MOUCHARD names: upper-cased and cut before its first "*" or "?"; a directory
// (ending in "\") holds VEVODEZA.INF, a name without extension takes INF. Empty: the default.
std::string LogFileFor(std::string_view mouchard);
// The colours of the editor's two buttons: the panel's pair turned over, its text moved on by
// one where it would fall on its own background.
ui::ColourPair EditorButtonColours(ui::ColourPair panel);
// A rate in centimes per minute as the editor shows it: francs, 5 wide with 2 decimals; one too
// wide for the field is shown as "*****".
std::string RateInFrancs(double centimesPerMinute);

class CostsModule : public CostsPort {
 public:
  using CostsPort::CostsPort;

  void InitConnectionLog(bool helpAsked) override;
  void Start(bool helpAsked) override;

  void WriteLogRecord() override;
  void WriteLogRecordAtExit() override;
  void EndConnection() override;
  void EndConnectionAtExit() override;
  void SelectService(uint16_t serviceIndex) override;
  double TotalCost() const override { return totalCost_; }
  double CurrentRate() const override { return currentRate_; }
  double RunningCost() override;
  ui::ClockTime TotalTime() const override { return totalTime_; }

  void SetPriceFileName(std::string_view name) override { priceFileName_ = name; }
  uint16_t LoadPriceFile(bool ask) override;
  uint16_t SavePriceFile(bool ask) override;
  void SaveLastPrices() override;
  void EditPrices() override;

  // What the module holds, for the screens that show it.
  const formats::prx::PriceTable& Prices() const { return prices_; }
  const std::string& LogFileName() const { return logFileName_; }
  std::string PriceFileName() const override { return priceFileName_; }

 private:
  // The editor's parts (price_editor.cc).
  void DrawEditor();
  void DrawRate(int line);
  void MarkLine(int line, bool selected);
  void EditRate(int line);

  formats::prx::PriceTable prices_ = formats::prx::DefaultPriceTable();
  double currentRate_ = 0;
  std::string priceFileName_{kPriceMask};
  std::string priceDirectory_;

  // The last connection, until the next one ends.
  std::string serviceName_{formats::prx::kServiceNames[0]};
  ui::ClockTime duration_;
  double cost_ = 0;
  bool endedAtExit_ = false;

  ui::ClockTime totalTime_;
  double totalCost_ = 0;

  std::string logFileName_{kDefaultLogName};
  bool retryWaiting_ = false;
  pc::Nanos nextAttempt_ = 0;
};

}  // namespace costs
