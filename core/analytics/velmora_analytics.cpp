/*
 * Connects screens and playbacks to one analytics back end. create() runs start(), which checks
 * the configuration, builds the policy and applies consent; from then on events pass through the
 * policy, whose callback sink() stamps and logs them. Playback events come from contexts and
 * measurements that hold an emit function bound to the epoch they began under. Those functions
 * refer to the facade weakly, so they fall silent once it is gone.
 */
#include "core/analytics/velmora_analytics.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/analytics/playback_analytics.h"
#include "core/async/uptime_clock.h"
#include "core/platform/files.h"
#include "core/platform/user_defaults.h"
#include "core/storage/sha256_hex.h"

namespace velmora {
namespace {

// The slot is built on first use, and returning it by reference lets shared() and installShared()
// work on the same pointer.
std::shared_ptr<VelmoraAnalytics>& sharedSlot() {
  static std::shared_ptr<VelmoraAnalytics> slot;
  return slot;
}

// A missing key and a value of another type both give nothing.
std::optional<std::int64_t> integerParameter(const AnalyticsParameters& parameters,
                                             std::string_view key) {
  const auto found = parameters.find(key);
  if (found == parameters.end()) return std::nullopt;
  if (const auto* value = std::get_if<std::int64_t>(&found->second)) return *value;
  return std::nullopt;
}

}  // namespace

VelmoraAnalytics::VelmoraAnalytics(VelmoraAnalyticsEnvironment environment)
    : environment_(std::move(environment)) {
  // Filled in here so that uptimeMilliseconds() can use the clock without a null check.
  if (!environment_.uptime) environment_.uptime = std::make_shared<UptimeClock>();
}

std::shared_ptr<VelmoraAnalytics> VelmoraAnalytics::create(
    VelmoraAnalyticsEnvironment environment) {
  // The constructor is private, which rules out std::make_shared.
  std::shared_ptr<VelmoraAnalytics> analytics(new VelmoraAnalytics(std::move(environment)));
  // Runs once a shared_ptr owns the object, as weak_from_this() needs an owner and would give an
  // empty pointer inside the constructor.
  analytics->start();
  return analytics;
}

VelmoraAnalytics& VelmoraAnalytics::shared() {
  auto& slot = sharedSlot();
  if (!slot) slot = create({});
  return *slot;
}

void VelmoraAnalytics::installShared(std::shared_ptr<VelmoraAnalytics> analytics) {
  sharedSlot() = std::move(analytics);
}

void VelmoraAnalytics::start() {
  // Analytics runs only with a configuration file that passes the check and that the back end
  // can make its options from; anything else leaves it off for the whole process, silently.
  if (environment_.configurationFile && environment_.sdk) {
    const auto bytes = readFileNoFollow(*environment_.configurationFile,
                                        AnalyticsClientConfiguration::kMaximumBytes);
    // The contents are checked first; the back end sees the path only when they pass.
    if (bytes && AnalyticsClientConfiguration::valid(*bytes, environment_.bundleID)) {
      options_ =
          environment_.sdk->makeOptions(*environment_.configurationFile, environment_.bundleID);
    }
  }
  configured_ = options_.has_value();

  // The keys are written even when analytics stays off. Whether events flow depends on
  // configured_, not on these stored values.
  if (environment_.defaults) {
    environment_.defaults->setInteger(kConsentVersionKey, AnalyticsPolicy::version);
    environment_.defaults->setBool(kConsentAcceptedKey, true);
  }
  // Capturing the bare pointer works because this object owns the policy. policy_ is also the last
  // member, so it is destroyed before the environment that sink() uses.
  policy_ = std::make_unique<AnalyticsPolicy>(
      configured_, [this](std::string_view name, const AnalyticsParameters& parameters) {
        sink(name, parameters);
      });
  applyConsent();
}

void VelmoraAnalytics::applyConsent() {
  // Close the old epoch first, so nothing slips through while the back end is switched.
  policy_->choice(false, AnalyticsPolicy::version);
  accepted_ = configured_;
  AnalyticsSDK* sdk = environment_.sdk.get();
  if (sdk != nullptr) {
    // An application the back end already has is kept and not configured again.
    if (accepted_ && !sdk->hasDefaultApp() && options_) sdk->configure(*options_);
    // Asked a second time because configure() may just have changed the answer.
    if (sdk->hasDefaultApp()) {
      // Collection stays off while the consent changes and gets its final value only afterwards.
      sdk->setCollectionEnabled(false);
      sdk->setConsent(AnalyticsConsent{.analyticsStorage = accepted_});
      sdk->setCollectionEnabled(accepted_);
    }
  }
  policy_->choice(accepted_, AnalyticsPolicy::version);
  // Forgetting the last screen lets the one now showing be reported again after consent was
  // applied.
  lastScreen_.clear();
}

void VelmoraAnalytics::sink(std::string_view name, const AnalyticsParameters& parameters) {
  if (!environment_.sdk) return;
  // The stamps go into a copy, and replace any parameters of the same names the caller passed.
  AnalyticsParameters stamped = parameters;
  stamped.insert_or_assign("client_platform", std::string(kClientPlatform));
  stamped.insert_or_assign("app_version",
                           environment_.shortVersion.value_or(std::string(kFallbackVersion)));
  environment_.sdk->logEvent(name, stamped);
}

void VelmoraAnalytics::screen(std::string_view name) {
  if (name == lastScreen_) return;
  // Stored before the list is checked, so a listed screen, an unlisted one and the first again
  // send two views, not one.
  lastScreen_ = std::string(name);
  // The policy would only drop the parameter and still pass an empty "screen_view"; a view of
  // no known screen says nothing, so it is not sent at all.
  const auto screens = AnalyticsPolicy::screenNames();
  if (std::find(screens.begin(), screens.end(), name) == screens.end()) return;
  policy_->event("screen_view", {{"screen_name", std::string(name)}});
}

std::string VelmoraAnalytics::hashedContentID(std::string_view text) {
  return sha256Hex(text).substr(0, 24);
}

AnalyticsParameters VelmoraAnalytics::contentParameters(const CatalogItem& item) {
  const std::string kind(rawValue(item.kind));
  // The kind is part of the hashed text, so two items with the id 42 but different kinds get
  // different content ids.
  AnalyticsParameters parameters{{"content_type", kind},
                                 {"content_id", hashedContentID(kind + ":" + item.id)}};
  if (auto label = AnalyticsPolicy::catalogLabel(item.title, 100)) {
    parameters.emplace("content_name", std::move(*label));
  }
  return parameters;
}

double VelmoraAnalytics::uptimeMilliseconds() const {
  // The clock counts seconds: 12.5 becomes 12500.
  return environment_.uptime->now() * 1000;
}

AnalyticsEmit VelmoraAnalytics::contextEmit(std::int64_t epoch) {
  // A held emit function does not keep the facade alive. If another was installed meanwhile, it
  // still reports to the one that made it, or to none.
  return [weak = weak_from_this(), epoch](std::string_view name,
                                          const AnalyticsParameters& parameters) {
    if (const auto self = weak.lock()) self->policy_->event(name, parameters, epoch);
  };
}

std::optional<PlaybackAnalyticsContext> VelmoraAnalytics::beginContext(const CatalogItem& item) {
  // Read once, so the context and its emit function carry the same epoch.
  const std::int64_t epoch = policy_->epoch();
  return PlaybackAnalyticsContext::begin(contentParameters(item), uptimeMilliseconds(), epoch,
                                         policy_->enabled(), contextEmit(epoch));
}

AnalyticsEmit VelmoraAnalytics::playbackEmit(const PlaybackAnalyticsContext& context,
                                             MediaKind kind) {
  // Epoch and kind are copied because the measurement can outlive the context passed in.
  return [weak = weak_from_this(), epoch = context.epoch, kind](
             std::string_view name, const AnalyticsParameters& parameters) {
    const auto self = weak.lock();
    if (!self) return;
    // Under a changed consent neither the event nor its timing goes anywhere.
    if (!self->policy_->enabled() || self->policy_->epoch() != epoch) return;
    if (name == "video_start") {
      const auto startup = integerParameter(parameters, "startup_ms");
      const auto engine = integerParameter(parameters, "engine_ms");
      // The start-up metric needs both times. Without an engine time the bridge is not called, but
      // the event still goes to the policy below.
      if (startup && engine && self->reportMetric_) {
        self->reportMetric_(kind, startup, engine, std::nullopt);
      }
    } else if (name == "playback_buffer") {
      const auto stall = integerParameter(parameters, "buffer_ms");
      if (stall && self->reportMetric_) {
        self->reportMetric_(kind, std::nullopt, std::nullopt, stall);
      }
    }
    // "engine_ms" is for the service's metric only; the policy drops it from the event.
    self->policy_->event(name, parameters, epoch);
  };
}

std::shared_ptr<PlaybackAnalytics> VelmoraAnalytics::admitPlayback(
    const CatalogItem& item, const std::optional<PlaybackAnalyticsContext>& context) {
  if (!context) return nullptr;
  // The current epoch and state go in beside the context's own, while the emit function stays
  // bound to the epoch of the request.
  return context->admit(contentParameters(item), policy_->epoch(), policy_->enabled(),
                        playbackEmit(*context, item.kind));
}

void VelmoraAnalytics::failContext(const CatalogItem& item, const PlaybackAnalyticsContext& context,
                                   std::string_view reason) {
  // The item's parameters are built afresh here, and the emit function carries the context's epoch
  // rather than the current one.
  context.fail(contentParameters(item), policy_->epoch(), policy_->enabled(), reason,
               contextEmit(context.epoch));
}

void VelmoraAnalytics::endContext(const CatalogItem& item, const PlaybackAnalyticsContext& context,
                                  std::string_view reason) {
  context.end(contentParameters(item), policy_->epoch(), policy_->enabled(), reason,
              contextEmit(context.epoch));
}

}  // namespace velmora
