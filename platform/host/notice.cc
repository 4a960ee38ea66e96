/*
 * Keeps the latest notice in memory and writes notices to standard error, which can be diverted to
 * a memory file and replayed later. All functions share one Board, whose savedStderr doubles as
 * the "held" flag: it is -1 unless a hold is in force. The diversion works on the descriptor
 * itself, so Notice writes the same way in either state. Nothing here takes a lock.
 */
#include "platform/host/notice.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/host/file_system.h"
#include "platform/host/process.h"

namespace pc::host {

namespace {

// One machine runs in a process, and its notices outlive the devices that post them.
struct Board {
  std::string current;
  int savedStderr = -1;  // the real standard error while it is held
  int held = -1;         // what was written to standard error meanwhile
};

Board& TheBoard() {
  static Board board;
  return board;
}

void WriteAll(int fd, const char* data, size_t size) {
  size_t done = 0;
  (void)WriteFile(fd, reinterpret_cast<const uint8_t*>(data), size, &done);
}

}  // namespace

void Notice(const std::string& text) {
  TheBoard().current = text;
  const std::string line = text + "\n";
  // Text still buffered in stdio goes out first, because WriteAll bypasses that buffer and would
  // overtake it.
  std::fflush(stderr);
  WriteAll(STDERR_FILENO, line.data(), line.size());
}

void Hint(const std::string& text) {
  TheBoard().current = text;
}

const std::string& CurrentNotice() {
  return TheBoard().current;
}

void ClearNotice() {
  TheBoard().current.clear();
}

void HoldNotices(bool hold) {
  Board& board = TheBoard();
  // Flushed before the descriptor changes, so pending text lands where standard error pointed when
  // it was written.
  std::fflush(stderr);
  if (hold) {
    // Standard error itself goes to a memory file, so that whatever writes there (not only the
    // notices) is kept, in order.
    if (board.savedStderr >= 0 || !isatty(STDERR_FILENO)) return;
    const int held = MakeMemoryFile("stderr");
    if (held < 0) return;
    // The copy gets a number of 3 or more, clear of the standard descriptors, and is closed on
    // exec so that child programs do not inherit it.
    board.savedStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (board.savedStderr < 0) {
      close(held);
      return;
    }
    board.held = held;
    dup2(held, STDERR_FILENO);
    return;
  }
  if (board.savedStderr < 0) return;
  // The real standard error must be back before the replay, or WriteAll would append to the file
  // being read.
  dup2(board.savedStderr, STDERR_FILENO);
  close(board.savedStderr);
  board.savedStderr = -1;
  // Writes through standard error moved the offset it shares with held, so reading has to restart
  // from the beginning.
  lseek(board.held, 0, SEEK_SET);
  char buffer[4096];
  ssize_t n;
  while ((n = read(board.held, buffer, sizeof buffer)) > 0) {
    WriteAll(STDERR_FILENO, buffer, size_t(n));
  }
  close(board.held);
  board.held = -1;
}

void LendStandardError(bool lend) {
  Board& board = TheBoard();
  if (board.savedStderr < 0) return;
  std::fflush(stderr);
  // Both descriptors stay open, so lending can be repeated. What is written meanwhile goes
  // straight to the terminal and is not replayed.
  dup2(lend ? board.savedStderr : board.held, STDERR_FILENO);
}

std::string SystemErrorText(int error) {
  switch (error) {
    case ENOENT:
      return "répertoire ou fichier absent";
    case EACCES:
    case EPERM:
      return "accès refusé";
    case EISDIR:
      return "c'est un répertoire";
    case EROFS:
      return "système de fichiers en lecture seule";
    case ENOTDIR:
      return "un élément du chemin n'est pas un répertoire";
    case ENOSPC:
      return "disque plein";
    case EBUSY:
      return "occupé par un autre programme";
    case ENODEV:
    case ENXIO:
      return "aucun périphérique";
    case EIO:
      return "erreur d'entrée-sortie";
    case ECONNREFUSED:
      return "connexion refusée";
    case ECONNRESET:
      return "connexion coupée par le correspondant";
    case ETIMEDOUT:
      return "pas de réponse";
    case EHOSTUNREACH:
    case ENETUNREACH:
      return "hôte injoignable";
    default:
      return "erreur système " + std::to_string(error);
  }
}

}  // namespace pc::host
