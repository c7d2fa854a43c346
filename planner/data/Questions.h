#pragma once
// The questions that the data module asks before it destroys something
// ("Table Exists. Do you want to drop it?", "Database Exists. Do you want to
// drop it?"). Whoever creates the module answers them: the desktop program
// with a message box, a test by script.

#include <QString>

namespace varnak {

class TQuestions {
public:
  virtual ~TQuestions() = default;
  // Asks Text as a confirmation with the buttons Yes and No; True for Yes.
  virtual bool Confirm(const QString& Text) = 0;
};

// Answers No to every question: for callers with nobody to ask (the command
// line, the query server, benchmarks), whose modules must never drop anything.
class TNoQuestions final : public TQuestions {
public:
  bool Confirm(const QString&) override { return false; }
};

}  // namespace varnak
