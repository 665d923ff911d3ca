/*
 * Decides what the editor sheet is called and which text lengths it accepts, and checks the first
 * password's form.
 */
#include "app/account/account_editor.h"

namespace velmora {

namespace {

// Trimming serves the count only and the caller's text stays as typed: " Ada " counts as 3.
bool lengthWithin(const QString& text, qsizetype longest) {
  const qsizetype length = text.trimmed().size();
  return length >= 1 && length <= longest;
}

}  // namespace

QString AccountEditor::id() const {
  if (kind == Kind::viewer && viewerID) return QString::fromStdString(viewerID->upperString());
  return QStringLiteral("contact");
}

QString AccountEditor::title() const {
  if (kind == Kind::contact) return QString::fromUtf8("Hesap bilgilerini düzenle");
  return name.isEmpty() ? QString::fromUtf8("İzleyici profili oluştur")
                        : QStringLiteral("Profili düzenle");
}

bool AccountEditor::accepts(const QString& first, const QString& last,
                            const QString& name) const {
  if (kind == Kind::viewer) return lengthWithin(name, 40);
  return lengthWithin(first, 80) && lengthWithin(last, 80);
}

bool initialPasswordAcceptable(const QString& password, const QString& confirmation) {
  // Spaces count towards the size: seven letters and a space pass as 8, while eight spaces fail
  // the trimmed test.
  return password.size() >= 8 && password.size() <= 128 && !password.trimmed().isEmpty() &&
         password == confirmation;
}

bool initialPasswordMismatch(const QString& password, const QString& confirmation) {
  // An empty confirmation is no mismatch yet, but initialPasswordAcceptable still refuses it.
  return !confirmation.isEmpty() && confirmation != password;
}

}  // namespace velmora
