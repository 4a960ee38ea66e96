/*
 * Takes one settings object through the kinds of SetDefaultCaptureName in turn, each step relying
 * on the names the one before left.
 */
#include <gtest/gtest.h>

#include "capture/capture_port.h"

namespace capture {
namespace {

TEST(CaptureSettings, DefaultNamesInTheCaptureDirectory) {
  CaptureSettings settings;
  // Set first, because the extension is read when the names are built.
  settings.addressExtension.Assign("TXT");
  SetDefaultCaptureName(settings, 10, "C:\\CAPT\\");
  const std::array<std::string, 6> all = {"C:\\CAPT\\SCREEN.ASC",  "C:\\CAPT\\SCREEN.VTX",
                                          "C:\\CAPT\\ADRESS.TXT",  "C:\\CAPT\\CONTINU.ASC",
                                          "C:\\CAPT\\CONTINU.VTX", "C:\\CAPT\\CONTINU.TXT"};
  EXPECT_EQ(settings.names, all);
  EXPECT_EQ(settings.savedNames, all);

  SetDefaultCaptureName(settings, 0, "");
  EXPECT_EQ(settings.names, (std::array<std::string, 6>{}));
  SetDefaultCaptureName(settings, 5, "");
  EXPECT_EQ(settings.names[4], "CONTINU.VTX");
  EXPECT_EQ(settings.names[1], "") << "only the kind asked for";

  settings.names[0] = "AUTRE.ASC";  // changed without being saved
  // Kind 0 emptied the saved names as well, so names[0] comes back empty, while names[4] keeps
  // what kind 5 saved.
  SetDefaultCaptureName(settings, 20, "");
  EXPECT_EQ(settings.names[0], "");
  EXPECT_EQ(settings.names[4], "CONTINU.VTX");
}

}  // namespace
}  // namespace capture
