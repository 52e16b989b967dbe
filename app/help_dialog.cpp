#include "app/help_dialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/app_font.h"

// The guide lives in a resource of a static library: it must be registered by hand,
// and from outside any namespace.
static void load_guide_resource() {
  Q_INIT_RESOURCE(help);
}

namespace trevanto {

HelpDialog::HelpDialog(QWidget* parent) : QDialog(parent) {
  load_guide_resource();
  setObjectName(QStringLiteral("guida"));
  setWindowTitle(QStringLiteral("TREVANTO - Guida e assistenza"));
  resize(640, 560);
  auto* text = new QTextBrowser(this);
  text->setObjectName(QStringLiteral("guida_testo"));
  // A page to read: the window's bold would leave nothing for the guide's own bold.
  QFont reading = window_font(13);
  reading.setBold(false);
  text->setFont(reading);
  // The Italian guide is LEGGIMI.txt, written in Markdown so that it reads as plain
  // text beside the programs and as a formatted page here.
  QFile guide(QStringLiteral(":/help/guida.md"));
  if (guide.open(QIODevice::ReadOnly))
    text->setMarkdown(QString::fromUtf8(guide.readAll()));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Chiudi"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(buttons);
}

}  // namespace trevanto
