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

}  // namespace varnak
