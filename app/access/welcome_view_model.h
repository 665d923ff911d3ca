#pragma once

#include <optional>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

namespace velmora {

class AppStore;

// The welcome offer's decisions: every size follows from the space the screen is given, and
// one choice at a time goes to the store. The card texts and figures are fixed.
class WelcomeViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
  Q_PROPERTY(double width READ width WRITE setWidth NOTIFY sizeChanged)
  Q_PROPERTY(double height READ height WRITE setHeight NOTIFY sizeChanged)
  Q_PROPERTY(double sideInset READ sideInset NOTIFY sizeChanged)
  Q_PROPERTY(double contentWidth READ contentWidth NOTIFY sizeChanged)
  Q_PROPERTY(double cardHeight READ cardHeight NOTIFY sizeChanged)
  Q_PROPERTY(double cardInset READ cardInset NOTIFY sizeChanged)
  Q_PROPERTY(double trialCardWidth READ trialCardWidth NOTIFY sizeChanged)
  Q_PROPERTY(double discountCardWidth READ discountCardWidth NOTIFY sizeChanged)
  Q_PROPERTY(double logoWidth READ logoWidth NOTIFY sizeChanged)
  Q_PROPERTY(double greetingSize READ greetingSize NOTIFY sizeChanged)
  Q_PROPERTY(double questionSize READ questionSize NOTIFY sizeChanged)
  Q_PROPERTY(double buttonFontSize READ buttonFontSize NOTIFY sizeChanged)
  Q_PROPERTY(double buttonHeight READ buttonHeight NOTIFY sizeChanged)
  // "" while nothing is sent, else "trial" or "monthly": the choice on its way.
  Q_PROPERTY(QString submitting READ submittingName NOTIFY submittingChanged)

 public:
  // The sizes of one window size.
  struct Layout {
    double sideInset = 0;
    double contentWidth = 0;
    double cardHeight = 0;
    double cardInset = 0;
    double trialCardWidth = 0;
    double discountCardWidth = 0;
    double logoWidth = 0;
    double greetingSize = 0;
    double questionSize = 0;
    double buttonFontSize = 0;
    double buttonHeight = 0;
  };
  static Layout layout(double width, double height);

  explicit WelcomeViewModel(QObject* parent = nullptr);

  void setStore(AppStore* store);
  // Sends the choice (true: the discount on the first payment, false: the trial) unless one is
  // on its way; an accepted discount goes on to the packages sheet.
  Q_INVOKABLE void choose(bool monthly);
  const std::optional<bool>& submitting() const noexcept { return submitting_; }

  QObject* storeObject() const;
  void setStoreObject(QObject* store);
  double width() const noexcept { return width_; }
  void setWidth(double width);
  double height() const noexcept { return height_; }
  void setHeight(double height);
  double sideInset() const { return layout_.sideInset; }
  double contentWidth() const { return layout_.contentWidth; }
  double cardHeight() const { return layout_.cardHeight; }
  double cardInset() const { return layout_.cardInset; }
  double trialCardWidth() const { return layout_.trialCardWidth; }
  double discountCardWidth() const { return layout_.discountCardWidth; }
  double logoWidth() const { return layout_.logoWidth; }
  double greetingSize() const { return layout_.greetingSize; }
  double questionSize() const { return layout_.questionSize; }
  double buttonFontSize() const { return layout_.buttonFontSize; }
  double buttonHeight() const { return layout_.buttonHeight; }
  QString submittingName() const;

 Q_SIGNALS:
  void storeChanged();
  void sizeChanged();
  void submittingChanged();

 private:
  static QCoro::Task<void> send(QPointer<WelcomeViewModel> self, QPointer<AppStore> store,
                                bool monthly);
  void setSubmitting(std::optional<bool> value);
  void relayout();

  QPointer<AppStore> store_;
  double width_ = 0;
  double height_ = 0;
  Layout layout_ = layout(0, 0);
  std::optional<bool> submitting_;
};

}  // namespace velmora
