// EXEC of host programs: exit codes, errors, arguments and environment, the display handed
// over, the machine running meanwhile, and the state passed to and from programs of the suite.
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>

#include "platform/bios/bios_data.h"
#include "platform/dos/dos_internal.h"
#include "platform/dos/dos_testing.h"
#include "platform/host/display.h"

namespace pc::testing {
namespace {

struct DisplayLog {
  int suspends = 0;
  int resumes = 0;
};

// Counts into a log that the fixture keeps, because the machine takes the display itself over
// through a unique_ptr and the tests still have to read the counts.
class RecordingDisplay : public host::Display {
 public:
  explicit RecordingDisplay(DisplayLog* log) : log_(log) {}
  void Suspend() override { ++log_->suspends; }
  void Resume() override { ++log_->resumes; }

 private:
  DisplayLog* log_;
};

uint32_t Ticks(Machine& machine) {
  return machine.memory().Read32(Memory::Linear(bda::kSegment, bda::kTickCount));
}

class DosExecTest : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    machine().SetDisplay(std::make_unique<RecordingDisplay>(&display_));
    MakeHostDirectory("c/SUB");
    // The scripts write what they saw to this file. Set through DOS, the variable reaches them by
    // way of ChildEnvironment, without touching the test process's own environment.
    dos().SetEnv("QUILTEST_OUT", Host("out.txt"));
  }
  // Exec answers invalid format for a file the host does not hold executable, so the script needs
  // the permission as well as its contents.
  void Program(const std::string& relative, const std::string& script) {
    WriteHost(relative, script);
    std::filesystem::permissions(Host(relative), std::filesystem::perms::owner_all);
  }
  // Exec takes a DOS path, so a host program has to be copied into a mapped drive before it can be
  // started.
  void CopyProgram(const std::string& from, const std::string& relative) {
    std::filesystem::copy_file(from, Host(relative));
    std::filesystem::permissions(Host(relative), std::filesystem::perms::owner_all);
  }
  uint16_t Run(std::string_view program, std::string_view tail, uint8_t* code) {
    return dos().Exec(program, tail, code);
  }
  DisplayLog display_;
};

TEST_F(DosExecTest, ExitCodesAndTheTerminalHandedOverAndBack) {
  CopyProgram("/bin/true", "c/TRUE.EXE");
  CopyProgram("/bin/false", "c/FALSE.EXE");
  Program("c/SEVEN.EXE", "#!/bin/sh\nexit 7\n");
  Program("c/KILLED.EXE", "#!/bin/sh\nkill -TERM $$\n");
  struct Case {
    std::string_view program;
    uint8_t code;
  };
  // The last case ends by signal 15 and not by an exit, which is reported as 128 plus the signal's
  // number, 143, as shells do.
  const Case cases[] = {
      {"C:\\TRUE.EXE", 0}, {"C:\\FALSE.EXE", 1}, {"SEVEN.EXE", 7}, {"C:\\KILLED.EXE", 128 + 15}};
  int runs = 0;
  for (const Case& c : cases) {
    uint8_t code = 99;
    ASSERT_EQ(Run(c.program, "", &code), dos::kOk) << c.program;
    EXPECT_EQ(code, c.code) << c.program;
    ++runs;
    // Checked after each run, equal counts show that the display was suspended once and resumed
    // once for every child. The resume comes from ExecScope's destructor as Exec returns.
    EXPECT_EQ(display_.suspends, runs);
    EXPECT_EQ(display_.resumes, runs);
  }
}

TEST_F(DosExecTest, ErrorsWhenThereIsNothingToRun) {
  WriteHost("c/PLAIN.EXE", "#!/bin/sh\nexit 0\n");
  Program("c/JUNK.EXE", "\x01\x02\x03\x04 not a program");
  struct Case {
    std::string_view program;
    uint16_t error;
  };
  // PLAIN.EXE is a valid script without execute permission, so Exec stops it before starting
  // anything. JUNK.EXE has the permission and fails only when the host tries to start it;
  // SpawnErrorOf gives both the same DOS error.
  const Case cases[] = {
      {"C:\\MISSING.EXE", dos::kFileNotFound}, {"C:\\NODIR\\X.EXE", dos::kPathNotFound},
      {"C:\\SUB", dos::kAccessDenied},         {"C:\\NUL", dos::kAccessDenied},
      {"C:\\PLAIN.EXE", dos::kInvalidFormat},  {"C:\\JUNK.EXE", dos::kInvalidFormat},
  };
  for (const Case& c : cases) {
    uint8_t code = 99;
    EXPECT_EQ(Run(c.program, "", &code), c.error) << c.program;
  }
  // The counts are compared with each other and not with zero, because JUNK.EXE gets as far as
  // suspending the display. A failed start must hand it back too.
  EXPECT_EQ(display_.suspends, display_.resumes);
}

TEST_F(DosExecTest, ArgumentsDirectoryAndEnvironment) {
  // The script is no program of the suite: no suite directory is set here and it carries no mark.
  // Its words are therefore looked up as DOS files, and PC_INHERIT_FD stays unset, which the
  // shell's default prints as none.
  Program("c/ARGS.EXE",
          "#!/bin/sh\n"
          "{ for a in \"$@\"; do echo \"arg:$a\"; done\n"
          "  echo \"pwd:$(pwd)\"; echo \"program:$PC_PROGRAM\"; echo \"drive:$PC_DRIVE_D\"\n"
          "  echo \"set:$QUILTEST_SET\"; echo \"inherit:${PC_INHERIT_FD-none}\"\n"
          "} > \"$QUILTEST_OUT\"\n");
  WriteHost("c/SUB/notes.txt", "n");
  ASSERT_EQ(dos().ChangeDirectory("C:\\SUB"), dos::kOk);
  // A value set through DOS is held in CP437, where byte 82 is an e with an acute accent; the
  // child must receive it as UTF-8.
  dos().SetEnv("QUILTEST_SET", "\x82t\x82");
  uint8_t code = 99;
  // With SUB current, NOTES.TXT names an existing file and becomes its host path, lower case
  // included. HELLO and WORLD name none and pass as they are, as does /X because of its slash. The
  // double space makes no empty argument.
  ASSERT_EQ(Run("C:\\ARGS.EXE", " HELLO  WORLD NOTES.TXT /X", &code), dos::kOk);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadHost("out.txt"), "arg:HELLO\narg:WORLD\narg:" + Host("c/SUB/notes.txt") +
                                     "\narg:/X\n" + "pwd:" + Host("c/SUB") +
                                     "\nprogram:C:\\ARGS.EXE\ndrive:" + Host("d") +
                                     "\nset:\xC3\xA9t\xC3\xA9\ninherit:none\n");
}

TEST_F(DosExecTest, TheMachineKeepsRunningWhileTheChildRuns) {
  Program("c/SLEEPY.EXE", "#!/bin/sh\nsleep 0.3\n");
  bool fired = false;
  // This event can fire only if Exec keeps the machine idling while it waits, since nothing else
  // runs the scheduler before the check.
  machine().scheduler().After(50 * kNsPerMs, [&] { fired = true; });
  const uint32_t before = Ticks(machine());
  uint8_t code = 99;
  ASSERT_EQ(Run("C:\\SLEEPY.EXE", "", &code), dos::kOk);
  EXPECT_TRUE(fired);
  // About five ticks fall within the wait; asking for three leaves room for a slow start or a late
  // wake.
  EXPECT_GE(Ticks(machine()) - before, 3u);  // 0.3 s at 18.2 ticks a second
}

// Where the child ends is where DOS is afterwards, when a mapped drive holds it; the child is
// given time to be seen there before it ends.
TEST_F(DosExecTest, TheDirectoryTheChildEndsInBecomesCurrent) {
  MakeHostDirectory("d/WORK");
  struct Case {
    const char* goesTo;  // relative to the temporary base
    const char* drive;
    const char* directory;
  };
  // For outside, Exec tries to enter the directory and finds no drive that holds it. For c, the
  // child ends where it started, so Exec has nothing to enter.
  const Case cases[] = {
      {"c/SUB", "C", "SUB"},
      {"d/WORK", "D", "WORK"},
      {"outside", "C", ""},  // not a DOS directory: nothing changes
      {"c", "C", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goesTo);
    // The D:\\WORK case leaves D: current, so each case goes back to drive 2, which is C:, and to
    // its root.
    dos().SetCurrentDrive(2);
    ASSERT_EQ(dos().ChangeDirectory("C:\\"), dos::kOk);
    Program("c/GO.EXE", std::string("#!/bin/sh\ncd '") + Host(c.goesTo) + "' && sleep 0.3\n");
    uint8_t code = 99;
    ASSERT_EQ(Run("C:\\GO.EXE", "", &code), dos::kOk);
    EXPECT_EQ(code, 0);
    // GetCurrentDrive counts from 0 for A:, unlike GetCurrentDirectory, where 0 means the current
    // drive.
    EXPECT_EQ(std::string(1, char('A' + dos().GetCurrentDrive())), c.drive);
    std::string directory;
    ASSERT_EQ(dos().GetCurrentDirectory(0, &directory), dos::kOk);
    EXPECT_EQ(directory, c.directory);
  }
}

// DOS programs see the PATH directories they can reach, by their DOS names; a host program is
// given the host's PATH as it was.
TEST_F(DosExecTest, DosPathIsTheReachablePartOfTheHostPath) {
  MakeHostDirectory("c/BIN");
  MakeHostDirectory("d/TOOLS");
  const char* saved = getenv("PATH");
  const std::string savedPath = saved ? saved : "";
  // DosSearchPath keeps the two directories inside mapped drives, in their order, and drops
  // /usr/bin, outside, /bin and the empty element between the two colons.
  const std::string hostPath =
      Host("c/BIN") + ":/usr/bin:" + Host("outside") + ":" + Host("d/TOOLS") + "::/bin";
  setenv("PATH", hostPath.c_str(), 1);
  // The DOS environment is a copy taken from the host's, so the machine is booted again to pick up
  // the new PATH. What SetUp gave the earlier one, the display and QUILTEST_OUT, has to be given
  // again.
  Boot();
  machine().SetDisplay(std::make_unique<RecordingDisplay>(&display_));
  dos().SetEnv("QUILTEST_OUT", Host("out.txt"));
  const std::string dosPath = dos().GetEnv("PATH");
  Program("c/ENV.EXE", "#!/bin/sh\necho \"$PATH\" > \"$QUILTEST_OUT\"\n");
  uint8_t code = 99;
  const uint16_t error = Run("C:\\ENV.EXE", "", &code);
  // PATH is put back before the first ASSERT, which would leave the test at once on failure and
  // pass the changed value on to later tests.
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(dosPath, "C:\\BIN;D:\\TOOLS");
  ASSERT_EQ(error, dos::kOk);
  // The variable was not set through DOS, so its entry still holds the host's text and the child
  // sees every element, even the empty one.
  EXPECT_EQ(ReadHost("out.txt"), hostPath + "\n");
}

TEST_F(DosExecTest, TheCommandInterpreterIsTheHostShell) {
  // The script prints its argument count and directory. It lies outside the mapped drives, which
  // does not matter as the interpreter's executable comes from the host and not from a DOS path.
  Program("shell.sh", "#!/bin/sh\necho \"$#:$(pwd)\" > \"$QUILTEST_OUT\"\n");
  const char* saved = getenv("SHELL");
  const std::string savedShell = saved ? saved : "";
  setenv("SHELL", Host("shell.sh").c_str(), 1);
  ASSERT_EQ(dos().ChangeDirectory("C:\\SUB"), dos::kOk);
  uint8_t code = 99;
  // Exec leaves the tail out for the interpreter, so the shell starts with no arguments, as the 0
  // below shows.
  const uint16_t error = Run("C:\\COMMAND.COM", " /C DIR", &code);
  if (saved) {
    setenv("SHELL", savedShell.c_str(), 1);
  } else {
    unsetenv("SHELL");
  }
  ASSERT_EQ(error, dos::kOk);
  EXPECT_EQ(ReadHost("out.txt"), "0:" + Host("c/SUB") + "\n");  // no command string passed on
}

TEST_F(DosExecTest, AProgramOfTheSuiteGetsTheStateAndGivesItBack) {
  // The script plays a program of the suite. It keeps the record as sent in out.txt, then sets
  // byte 8 to 1 and byte 266 to Z in a copy and writes the copy back through the descriptor. Byte
  // 266 is the first byte of video memory, which held the A.
  Program("c/SUITE.EXE",
          "#!/bin/sh\n"
          "f=/proc/self/fd/$PC_INHERIT_FD\n"
          "cp \"$f\" \"$QUILTEST_OUT\"\n"
          "cp \"$f\" state.bin\n"
          "printf '\\001' | dd of=state.bin bs=1 seek=8 conv=notrunc 2>/dev/null\n"
          "printf 'Z' | dd of=state.bin bs=1 seek=266 conv=notrunc 2>/dev/null\n"
          "cat state.bin > \"$f\"\n"
          "rm state.bin\n");
  Program("c/PASSIVE.EXE", "#!/bin/sh\nexit 0\n");
  // A script can't pass CarriesSuiteMark, which wants an ELF file, so its directory has to make it
  // a program of the suite.
  dos().SetSuiteDirectory(Host("c"));
  machine().VideoMemory()[0] = 'A';
  uint8_t code = 99;
  // PASSIVE.EXE also receives a record but leaves it as it was, with byte 8 still 0, so the parent
  // must not load it.
  ASSERT_EQ(Run("C:\\PASSIVE.EXE", "", &code), dos::kOk);
  EXPECT_EQ(machine().VideoMemory()[0], 'A');  // nothing given back: nothing loaded
  ASSERT_EQ(Run("C:\\SUITE.EXE", "", &code), dos::kOk);
  const std::string sent = ReadHost("out.txt");
  ASSERT_EQ(sent.size(), kInheritedStateSize);
  EXPECT_EQ(sent.substr(0, 8), "PCSTATE1");
  EXPECT_EQ(sent[8], 0);
  EXPECT_EQ(sent[266], 'A');
  EXPECT_EQ(machine().VideoMemory()[0], 'Z');
  // The script's copy was made in its working directory, the root of C:, and its last command
  // removed it.
  EXPECT_FALSE(HostExists("c/state.bin"));
}

// Passes one record between two machines in the same process, so that both directions can be
// checked without starting a program.
TEST_F(DosExecTest, InheritedStateBetweenTwoMachines) {
  MakeHostDirectory("d/WORK");
  Machine& parent = machine();
  parent.VideoMemory()[2] = 'P';
  parent.memory().Write32(Memory::Linear(bda::kSegment, bda::kTickCount), 1000);
  parent.memory().PokeW(bda::kSegment, bda::kCursorPos, 0x0305);
  ASSERT_EQ(parent.dos().ChangeDirectory("D:\\WORK"), dos::kOk);
  parent.dos().SetCurrentDrive(3);
  const int fd = memfd_create("test-state", MFD_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(dos_internal::SaveState(parent, fd, false));

  Machine child(settings_);
  // A count different from the parent's 1000 shows that loading really replaces it.
  child.memory().Write32(Memory::Linear(bda::kSegment, bda::kTickCount), 5);
  ASSERT_TRUE(LoadInheritedState(child, fd));
  EXPECT_EQ(child.VideoMemory()[2], 'P');
  EXPECT_EQ(child.memory().PeekW(bda::kSegment, bda::kCursorPos), 0x0305);
  EXPECT_EQ(Ticks(child), 1000u);  // a child takes the clock over from its parent
  EXPECT_EQ(child.dos().GetCurrentDrive(), 3);
  std::string current;
  child.dos().GetCurrentDirectory(0, &current);
  EXPECT_EQ(current, "WORK");

  // The child gives back its screen and directories; the parent keeps its own clock.
  child.VideoMemory()[2] = 'C';
  ASSERT_EQ(child.dos().ChangeDirectory("D:\\"), dos::kOk);
  ASSERT_TRUE(SaveInheritedState(child, fd));
  // The parent's clock has moved on as it would during a child's run. The record still carries a
  // count from about 1000, which must not set it back.
  parent.memory().Write32(Memory::Linear(bda::kSegment, bda::kTickCount), 1200);
  ASSERT_TRUE(LoadInheritedState(parent, fd));
  EXPECT_EQ(parent.VideoMemory()[2], 'C');
  EXPECT_EQ(Ticks(parent), 1200u);
  parent.dos().GetCurrentDirectory(0, &current);
  // D: is still the current drive and the child left it in its root, whose path is the empty
  // string.
  EXPECT_EQ(current, "");

  // Anything else in the descriptor is no record.
  ASSERT_EQ(ftruncate(fd, 0), 0);
  ASSERT_EQ(write(fd, "garbage", 7), 7);
  EXPECT_FALSE(LoadInheritedState(parent, fd));
  close(fd);
}

TEST_F(DosExecTest, AProgramOfTheSuiteIsKnownWhereverItLies) {
  const std::string mark = std::string("\x7FQUILMAR-SUITE-PROGRAM\x7F");
  // The literal is in two parts because a hex escape takes every hex digit that follows: written
  // together, the E of ELF would become part of the number.
  const std::string elf = std::string("\x7F") + "ELF";
  // The mark across the boundary of the first 64 KB read.
  std::string straddling = elf + std::string(65536 - 4 - 10, 'x') + mark;
  struct Case {
    const char* name;
    std::string bytes;
    bool suite;
  };
  // EDGE.BIN has 65526 bytes before its mark, so 10 bytes of the mark end the first chunk and the
  // rest open the second; the tail kept from the first joins them. SCRIPT.BIN has the mark but not
  // the ELF start, and NOMARK.BIN is long enough to need a second read.
  const Case cases[] = {
      {"ELF.BIN", elf + std::string(100, 0) + mark + "tail", true},
      {"EDGE.BIN", straddling, true},
      {"SCRIPT.BIN", "#!/bin/sh\n" + mark, false},
      {"NOMARK.BIN", elf + std::string(70000, 'y'), false},
      {"HALF.BIN", elf + mark.substr(0, 10), false},
      {"EMPTY.BIN", "", false},
  };
  for (const Case& c : cases) {
    WriteHost(std::string("c/SUB/") + c.name, c.bytes);
    EXPECT_EQ(dos_internal::CarriesSuiteMark(Host(std::string("c/SUB/") + c.name)), c.suite)
        << c.name;
  }
  EXPECT_FALSE(dos_internal::CarriesSuiteMark(Host("c/SUB/MISSING.BIN")));
  // This very program links the mark, and so does a copy of it made anywhere.
  std::filesystem::copy_file("/proc/self/exe", Host("c/SUB/COPY.EXE"));
  EXPECT_TRUE(dos_internal::CarriesSuiteMark(Host("c/SUB/COPY.EXE")));
  EXPECT_FALSE(dos_internal::CarriesSuiteMark("/bin/true"));
}

TEST_F(DosExecTest, ProgramsCreatedThroughDosCanBeStarted) {
  const std::string script = "#!/bin/sh\nexit 5\n";
  struct Case {
    const char* created;
    const char* renamedTo;  // or null
    bool executable;
  };
  // The name decides whether the file can be started: EXE and COM can, while TXT and the shorter
  // EX cannot. The last row is created under a temporary name and must become startable through
  // the rename.
  const Case cases[] = {
      {"C:\\SUB\\NEW.EXE", nullptr, true},
      {"C:\\SUB\\NEW.COM", nullptr, true},
      {"C:\\SUB\\NEW.TXT", nullptr, false},
      {"C:\\SUB\\NEW.EX", nullptr, false},
      {"C:\\SUB\\TEMP.$$$", "C:\\SUB\\RUN.EXE", true},
  };
  for (const Case& c : cases) {
    uint16_t handle = 0;
    ASSERT_EQ(dos().Create(c.created, 0, &handle), dos::kOk) << c.created;
    uint16_t done = 0;
    ASSERT_EQ(dos().Write(handle, script.data(), uint16_t(script.size()), &done), dos::kOk);
    // The handle has to be closed before the run, as Linux refuses to start a file that is still
    // open for writing.
    ASSERT_EQ(dos().Close(handle), dos::kOk);
    std::string_view final = c.created;
    if (c.renamedTo) {
      ASSERT_EQ(dos().Rename(c.created, c.renamedTo), dos::kOk);
      final = c.renamedTo;
    }
    uint8_t code = 99;
    const uint16_t error = Run(final, "", &code);
    if (c.executable) {
      EXPECT_EQ(error, dos::kOk) << final;
      EXPECT_EQ(code, 5) << final;
    } else {
      EXPECT_NE(error, dos::kOk) << final;
    }
  }
}

}  // namespace
}  // namespace pc::testing
