#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <vector>

#include "import/draw_confirmation.h"
#include "platform/message_boxes.h"

namespace trevanto {

// "Estrazioni riconosciute": the draws of a copied text whose dates the text does not
// settle, each with its numbers, an editable date (empty when the text gave no clear
// one), why it is to check, and a tick to leave it out. "Inserisci" accepts once every ticked draw
// has a valid date; "Annulla" stores nothing.
class RecognisedDrawsDialog : public QDialog {
  Q_OBJECT

 public:
  RecognisedDrawsDialog(ImportKind kind, int wheels, const std::vector<ProposedDraw>& draws,
                        MessageBoxes& messages, QWidget* parent = nullptr);

  // The ticked draws with their dates, once "Inserisci" was accepted.
  const std::vector<TextDraw>& confirmed() const { return confirmed_; }

 private:
  // The box of draw `i`: its tick, its date and its numbers; adds its row.
  QGroupBox* draw_box(std::size_t i, int wheels);
  QDialogButtonBox* buttons();
  void insert_clicked();

  struct Row {
    QCheckBox* include;
    QLineEdit* date;
  };

  ImportKind kind_;
  std::vector<ProposedDraw> draws_;
  MessageBoxes& messages_;
  std::vector<Row> rows_;
  std::vector<TextDraw> confirmed_;
};

// Asks through the dialog, over the window that owns it.
class QtDrawConfirmation : public DrawConfirmation {
 public:
  explicit QtDrawConfirmation(MessageBoxes& messages) : messages_(messages) {}
  void set_owner(QWidget* owner) { owner_ = owner; }

  std::optional<std::vector<TextDraw>> confirm(ImportKind kind, int wheels,
                                               const std::vector<ProposedDraw>& draws) override;
  // A question, No by default: a draw the archive holds is changed only on a clear yes.
  bool replace_stored_draw(const std::string& conflict) override;

 private:
  MessageBoxes& messages_;
  QWidget* owner_ = nullptr;
};

}  // namespace trevanto
