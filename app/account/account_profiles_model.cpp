/*
 * Loads one account's details, keeps the profile rows built from them, and runs viewer switches
 * and saves through the store. Entry points for QML drop their tasks, so load and selectViewer
 * turn failures into the error text, while setPassword and save throw to the form that awaits
 * them. After an await each coroutine checks a QPointer to the model before using a member, since
 * the block may be gone. Changes to the details go through setDetails, which also rebuilds the
 * rows and so keeps both in step.
 */
#include "app/account/account_profiles_model.h"

#include "app/account/account_failure_text.h"
#include "app/account/account_texts.h"
#include "app/account/profile_rules.h"
#include "core/async/cancellation_error.h"
#include "core/model/velmora_error.h"
#include "core/text/unicode.h"

namespace velmora {

namespace {

QString qText(const std::string& text) {
  return QString::fromStdString(text);
}

// Fire-and-forget from QML: a dropped QCoro task runs on by itself.
void detach(QCoro::Task<void> task) {
  static_cast<void>(task);
}

}  // namespace

AccountProfilesModel::AccountProfilesModel(QObject* parent)
    : QObject(parent), rows_(new ProfileRowsModel(this)) {}

AccountProfilesModel::~AccountProfilesModel() {
  // The block went away: its load stops (its result would be dropped anyway).
  viewTask_.request_stop();
}

void AccountProfilesModel::setStore(AppStore* store) {
  if (store_ == store) return;
  // Without this the former store would go on triggering updateRows after the swap.
  if (store_) disconnect(store_, nullptr, this, nullptr);
  store_ = store;
  if (store_) {
    connect(store_, &AppStore::activeViewerIDChanged, this, &AccountProfilesModel::updateRows);
  }
  updateRows();
  Q_EMIT storeChanged();
}

void AccountProfilesModel::setAccountID(const QString& accountID) {
  if (accountID_ == accountID) return;
  accountID_ = accountID;
  Q_EMIT accountIDChanged();
}

bool AccountProfilesModel::stillCurrent() const {
  return store_ && store_->account() != nullptr &&
         text::canonicallyEqual(store_->account()->id, accountID_.toStdString());
}

std::shared_ptr<VelmoraRepositoryProtocol> AccountProfilesModel::repository() const {
  // Inside load this throw becomes the error text; in setPassword and save it reaches the awaiting
  // caller.
  if (!store_) throw VelmoraError(VelmoraError::staleSource);
  return store_->repository();
}

// --- Derived values -------------------------------------------------------------------------

QString AccountProfilesModel::firstName() const {
  return details_ ? qText(details_->firstName) : QString();
}

QString AccountProfilesModel::lastName() const {
  return details_ ? qText(details_->lastName) : QString();
}

QString AccountProfilesModel::phone() const {
  return details_ ? qText(details_->phone) : QString();
}

QString AccountProfilesModel::nameValue() const {
  return detailValue(nameRowValue(firstName(), lastName()));
}

QString AccountProfilesModel::emailValue() const {
  return detailValue(details_ ? qText(details_->email) : QString());
}

QString AccountProfilesModel::phoneValue() const {
  return detailValue(phone());
}

void AccountProfilesModel::updateRows() {
  std::vector<ProfileRowsModel::Row> rows;
  if (details_) {
    const std::optional<UUID> active = store_ ? store_->activeViewerID() : std::nullopt;
    const QString owner = ownerRowName(firstName());
    // The owner's row has no id and is the active one when the store names no viewer. With a
    // viewer active, the owner's flag is false and the profile with the equal id gets true.
    rows.push_back({std::nullopt, owner, avatarLetter(owner), !active.has_value()});
    for (const ViewerProfile& profile : details_->profiles) {
      const QString name = qText(profile.name);
      rows.push_back({profile.id, name, avatarLetter(name), active == profile.id});
    }
  }
  rows_->setRows(std::move(rows));
}

// --- Setters --------------------------------------------------------------------------------

void AccountProfilesModel::setDetails(std::optional<AccountDetails> details) {
  // loading() is derived from details_ and error_, so it is read before and after the change. With
  // no error, the first details turn it from true to false and the signal goes out; replacing
  // details by newer ones leaves it false and silent.
  const bool wasLoading = loading();
  details_ = std::move(details);
  updateRows();
  Q_EMIT detailsChanged();
  if (wasLoading != loading()) Q_EMIT loadingChanged();
}

void AccountProfilesModel::setError(QString error) {
  if (error_ == error) return;
  const bool wasLoading = loading();
  error_ = std::move(error);
  Q_EMIT errorChanged();
  if (wasLoading != loading()) Q_EMIT loadingChanged();
}

void AccountProfilesModel::setSwitching(bool switching) {
  if (switching_ == switching) return;
  switching_ = switching;
  Q_EMIT switchingChanged();
}

void AccountProfilesModel::setPasswordMessage(QString message) {
  if (passwordMessage_ == message) return;
  passwordMessage_ = std::move(message);
  Q_EMIT passwordMessageChanged();
}

void AccountProfilesModel::setEditor(std::optional<AccountEditor> editor) {
  if (editor_ == editor) return;
  editor_ = std::move(editor);
  Q_EMIT editorChanged();
}

// --- Loading --------------------------------------------------------------------------------

void AccountProfilesModel::start() {
  viewTask_.request_stop();
  // A stop source stays stopped once it was asked to stop, so the next load needs a new one or its
  // token would be stopped from the beginning.
  viewTask_ = std::stop_source();
  setDetails(std::nullopt);
  setPasswordMessage({});
  detach(load(viewTask_.get_token()));
}

void AccountProfilesModel::retry() {
  // The default token belongs to no stop source, so a later start() doesn't stop this load; only
  // the checks after its await can drop the result.
  detach(load());
}

QCoro::Task<void> AccountProfilesModel::load(std::stop_token stop) {
  const QPointer<AccountProfilesModel> self(this);
  // Clearing the error also makes loading() true again when there are no details.
  setError({});
  std::optional<AccountDetails> loaded;
  std::exception_ptr failure;
  try {
    auto call = repository()->accountDetails(stop);
    loaded = co_await call;
  } catch (...) {
    failure = std::current_exception();
  }
  // The token is the coroutine's own copy and can be read whatever happened to the model. A load
  // that was stopped leaves here before it could overwrite the state of the one that replaced it.
  if (!self || stop.stop_requested()) co_return;
  if (failure) {
    try {
      // Rethrown to tell a cancellation, which ends silently, from a failure, which shows a text.
      std::rethrow_exception(failure);
    } catch (const CancellationError&) {
      co_return;
    } catch (...) {
    }
    setError(accountFailureText(failure));
    co_return;
  }
  // Details of an account that is no longer signed in are dropped without a word.
  if (!stillCurrent()) co_return;
  setDetails(std::move(loaded));
}

// --- Viewer switch --------------------------------------------------------------------------

void AccountProfilesModel::switchViewer(const QString& viewerID) {
  std::optional<UUID> viewer;
  if (!viewerID.isEmpty()) {
    // Text that is no id must not pass on as an empty optional, because that would switch to the
    // owner.
    viewer = UUID::parse(viewerID.toStdString());
    if (!viewer) return;
  }
  detach(selectViewer(viewer));
}

QCoro::Task<void> AccountProfilesModel::selectViewer(std::optional<UUID> viewer) {
  const QPointer<AccountProfilesModel> self(this);
  const QPointer<AppStore> store = store_;
  setSwitching(true);
  std::exception_ptr failure;
  try {
    // A missing store is thrown inside the try, so it takes the same way to the error text as a
    // refused switch.
    if (!store) throw VelmoraError(VelmoraError::staleSource);
    auto call = store->selectViewer(viewer, accountID_.toStdString());
    co_await call;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  // The error is set before switching ends, so whoever reacts to switchingChanged already finds
  // the outcome. A successful switch clears an older error.
  setError(failure ? accountFailureText(failure) : QString());
  setSwitching(false);
}

// --- Saves ----------------------------------------------------------------------------------

QCoro::Task<void> AccountProfilesModel::setPassword(QString password) {
  const QPointer<AccountProfilesModel> self(this);
  auto call = repository()->setInitialPassword(password.toStdString());
  AccountDetails saved = co_await call;
  // The service has already accepted the password here; the throw keeps its details from being
  // shown under another account.
  if (!self || !stillCurrent()) throw VelmoraError(VelmoraError::staleSource);
  setDetails(std::move(saved));
  setPasswordMessage(QString::fromUtf8(account_texts::passwordSaved));
}

QCoro::Task<void> AccountProfilesModel::save(AccountEditor editor, QString first, QString last,
                                             QString phone, QString name) {
  const QPointer<AccountProfilesModel> self(this);
  const auto repository = this->repository();
  std::optional<AccountDetails> saved;
  if (editor.kind == AccountEditor::Kind::viewer && editor.viewerID) {
    // The name typed in the sheet; the one the editor carried only names the sheet.
    auto call = repository->saveViewer(*editor.viewerID, name.toStdString());
    saved = co_await call;
  } else {
    auto call =
        repository->updateContact(first.toStdString(), last.toStdString(), phone.toStdString());
    saved = co_await call;
  }
  if (!self || !stillCurrent()) throw VelmoraError(VelmoraError::staleSource);
  // Details come before the cleared error: with no details and an old error, the other order would
  // report loading for a moment. The editor closes last, and since a throw above skips this, a
  // failed save leaves the sheet open.
  setDetails(std::move(saved));
  setError({});
  setEditor(std::nullopt);
}

// --- Editor sheet ---------------------------------------------------------------------------

void AccountProfilesModel::editContact() {
  setEditor(AccountEditor::contact());
}

void AccountProfilesModel::addViewer() {
  // The id is made here, before the service knows the profile, and save sends it along with the
  // typed name. The empty carried name gives the sheet its title for a new profile.
  setEditor(AccountEditor::viewer(UUID::random(), {}));
}

void AccountProfilesModel::editViewer(const QString& viewerID, const QString& name) {
  if (const auto id = UUID::parse(viewerID.toStdString())) {
    setEditor(AccountEditor::viewer(*id, name));
  }
}

void AccountProfilesModel::closeEditor() {
  setEditor(std::nullopt);
}

}  // namespace velmora
