#include "platform/host/notice.h"

#include <errno.h>
#include <unistd.h>

#include <cstdio>

namespace pc::host {

namespace {

// One machine runs in a process, and its notices outlive the devices that post them.
struct Board {
  std::string current;
  std::vector<std::string> held;
  bool holding = false;
};

Board& TheBoard() {
  static Board board;
  return board;
}

void Write(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace

void Notice(const std::string& text) {
  Board& board = TheBoard();
  board.current = text;
  if (board.holding) {
    board.held.push_back(text);
  } else {
    Write(text);
  }
}

const std::string& CurrentNotice() {
  return TheBoard().current;
}

void ClearNotice() {
  TheBoard().current.clear();
}

void HoldNotices(bool hold) {
  Board& board = TheBoard();
  if (hold) {
    board.holding = isatty(STDERR_FILENO) != 0;
    return;
  }
  board.holding = false;
  for (const std::string& text : board.held) Write(text);
  board.held.clear();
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

void ResetNotices() {
  Board& board = TheBoard();
  board.current.clear();
  board.held.clear();
  board.holding = false;
}

}  // namespace pc::host
