/*
 * Scripts a small, fixed catalogue onto the two servers of the fake service and supplies the
 * packages it sells. A client first reads the provider session from the API server, which hands it
 * the panel's origin and credentials. With these it queries the panel, where one responder checks
 * the credentials and picks a reply by the "action" parameter. Stream paths carry the same
 * credentials and answer with placeholder bytes. The rows are constants, while the session expiry
 * and the programme guide are computed per request.
 */
#include "tools/fake-service/demo_data_set.h"

#include "tools/fake-service/fake_service.h"
#include "tools/fake-service/model_json.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

namespace velmora::fake {
namespace {

using model_json::jsonReply;
using nlohmann::json;

// Streams refer to these rows by "category_id", which is text on both sides; a stream with an id
// not listed here would belong to no category.
const json liveCategories = json::array({
    {{"category_id", "1"}, {"category_name", "TR | Ulusal"}, {"parent_id", 0}},
    {{"category_id", "2"}, {"category_name", "TR | Haber"}, {"parent_id", 0}},
});

const json liveStreams = json::array({
    {{"num", 1},
     {"name", "Demo Bir"},
     {"stream_id", 1001},
     {"category_id", "1"},
     {"stream_icon", ""},
     {"container_extension", "ts"}},
    {{"num", 2},
     {"name", "Demo İki"},
     {"stream_id", 1002},
     {"category_id", "1"},
     {"stream_icon", ""},
     {"container_extension", "ts"}},
    {{"num", 3},
     {"name", "Demo Haber"},
     {"stream_id", 1003},
     {"category_id", "2"},
     {"stream_icon", ""},
     {"container_extension", "m3u8"}},
});

const json vodCategories = json::array({
    {{"category_id", "10"}, {"category_name", "TR | Vizyon Filmler (Yabancı)"}, {"parent_id", 0}},
    {{"category_id", "11"}, {"category_name", "TR | Vizyon Filmler (Yerli)"}, {"parent_id", 0}},
});

// The second film carries a numeric "rating_5based" where the others have a textual "rating", and
// the third has an empty plot, so readers must cope with each form.
const json vodStreams = json::array({
    {{"num", 1},
     {"name", "Sessiz Liman (2021)"},
     {"stream_id", 2001},
     {"category_id", "10"},
     {"container_extension", "mp4"},
     {"rating", "7.4"},
     {"year", "2021"},
     {"plot", "Küçük bir liman kasabasında geçen bir gizem."}},
    {{"num", 2},
     {"name", "Rüzgârın Sesi (2019)"},
     {"stream_id", 2002},
     {"category_id", "11"},
     {"container_extension", "mkv"},
     {"rating_5based", 4},
     {"year", "2019"},
     {"plot", "İki kardeşin yeniden buluşması."}},
    {{"num", 3},
     {"name", "Gece Treni (2023)"},
     {"stream_id", 2003},
     {"category_id", "10"},
     {"container_extension", "mp4"},
     {"rating", "6.8"},
     {"year", "2023"},
     {"plot", ""}},
});

const json seriesCategories = json::array({
    {{"category_id", "20"}, {"category_name", "TR | Yerli Diziler"}, {"parent_id", 0}},
});

// The id 3001 is repeated in the "get_series_info" branch of install; change both together, or the
// series loses its episodes.
const json seriesList = json::array({
    {{"num", 1},
     {"name", "Kıyı Evi"},
     {"series_id", 3001},
     {"category_id", "20"},
     {"cover", ""},
     {"plot", "Bir ailenin yaz hikâyesi."},
     {"rating", "8.1"},
     {"releaseDate", "2022-05-01"}},
});

// Episodes are grouped in an object keyed by the season number as text, here only "1". Their ids
// run from 5001 to 5003, and `id` is echoed back as text.
json seriesInfo(const std::string& id) {
  json episodes = json::array();
  for (int n = 1; n <= 3; ++n) {
    episodes.push_back({{"id", std::to_string(5000 + n)},
                        {"episode_num", n},
                        {"title", "Kıyı Evi - S01E0" + std::to_string(n)},
                        {"container_extension", "mp4"},
                        {"season", 1},
                        {"info", {{"plot", "Bölüm " + std::to_string(n)}}}});
  }
  return {{"seasons", json::array({{{"season_number", 1}, {"name", "Sezon 1"}}})},
          {"info",
           {{"name", "Kıyı Evi"},
            {"plot", "Bir ailenin yaz hikâyesi."},
            {"rating", "8.1"},
            {"releaseDate", "2022-05-01"}}},
          {"episodes", {{"1", episodes}}},
          {"series_id", id}};
}

// Every film gets the same details; only the stream id follows the request. std::stoll throws on
// text that is not a number or does not fit, so the caller must check `id` first.
json vodInfo(const std::string& id) {
  return {{"info",
           {{"plot", "Demo film açıklaması."},
            {"releasedate", "2021-03-12"},
            {"duration", "01:42:00"},
            {"rating", "7.4"}}},
          {"movie_data", {{"stream_id", std::stoll(id)}, {"container_extension", "mp4"}}}};
}

// Four one-hour programmes, the first of which is on air now. Titles and descriptions are Base64
// and the times are epoch seconds written as text.
json shortEpg() {
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  // Rounds down to the full hour: at second 10000 the start is 10000 - 2800 = 7200, so the first
  // programme runs from 7200 to 10800.
  const qint64 start = now - now % 3600;
  json listings = json::array();
  for (int i = 0; i < 4; ++i) {
    const QByteArray title = QByteArray("Demo Program ") + QByteArray::number(i + 1);
    listings.push_back({{"title", title.toBase64().toStdString()},
                        {"description", QByteArray("Demo yayın").toBase64().toStdString()},
                        {"start_timestamp", std::to_string(start + i * 3600)},
                        {"stop_timestamp", std::to_string(start + (i + 1) * 3600)}});
  }
  return {{"epg_listings", listings}};
}

}  // namespace

void DemoDataSet::install(FakeService& service) const {
  // The responders capture this copy by value, so they keep working after the DemoDataSet itself
  // is gone or changed.
  const DemoDataSet set = *this;

  service.api().setResponder(
      RouteMatch::exact("GET", "/me/provider-session"), [set](const RecordedRequest&) {
        // Computed for each request, so the session handed out has a full day left however long
        // the service has been running.
        const QString expires = QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::ISODate);
        return jsonReply({
            {"accountId", "demo-account"},
            {"sourceVersion", "demo-1"},
            {"username", set.username.toStdString()},
            {"password", set.password.toStdString()},
            {"providerOrigin", set.panelOrigin.toStdString()},
            {"moviePolicy", "general-audience-only"},
            {"expiresAt", expires.toStdString()},
        });
      });
  service.api().setReply("GET", "/me/welcome-offer",
                         jsonReply({{"campaign", "welcome-monthly-50-v1"},
                                    {"eligible", false},
                                    {"state", "not_eligible"},
                                    {"offers", json::array()}}));

  service.panel().setResponder(
      RouteMatch::exact("GET", "/player_api.php"), [set](const RecordedRequest& request) {
        // Checked before the action is looked at, so no list is given out without the credentials.
        // A missing parameter compares unequal too and ends here.
        if (request.queryValue("username") != set.username ||
            request.queryValue("password") != set.password) {
          return jsonReply({{"user_info", {{"auth", 0}}}}, 401);
        }
        const std::string action = request.queryValue("action").value_or(QString()).toStdString();
        const auto id = [&](const char* name) {
          return request.queryValue(name).value_or(QString()).toStdString();
        };
        // The live, category and series lists are returned whole, whatever "category_id" the
        // request carries; only the film list is filtered.
        if (action == "get_live_categories") return jsonReply(liveCategories);
        if (action == "get_live_streams") return jsonReply(liveStreams);
        if (action == "get_vod_categories") return jsonReply(vodCategories);
        if (action == "get_series_categories") return jsonReply(seriesCategories);
        if (action == "get_series") return jsonReply(seriesList);
        if (action == "get_vod_streams") {
          const std::string category = id("category_id");
          // Without a category the client gets all films. Category "10" gives 2001 and 2003, and
          // an unknown one an empty array.
          if (category.empty()) return jsonReply(vodStreams);
          json filtered = json::array();
          for (const json& stream : vodStreams) {
            if (stream["category_id"] == category) filtered.push_back(stream);
          }
          return jsonReply(filtered);
        }
        if (action == "get_series_info" && id("series_id") == "3001") {
          return jsonReply(seriesInfo(id("series_id")));
        }
        // Only ids of 1 to 15 digits pass, which always fit the 64-bit number std::stoll produces
        // in vodInfo. Any other id falls through to the empty array below.
        if (action == "get_vod_info" && !id("vod_id").empty() && id("vod_id").size() < 16 &&
            id("vod_id").find_first_not_of("0123456789") == std::string::npos) {
          return jsonReply(vodInfo(id("vod_id")));
        }
        if (action == "get_short_epg" || action == "get_simple_data_table") {
          return jsonReply(shortEpg());
        }
        // Answers whatever matched nothing above: an unknown or missing action, a series other
        // than 3001, or a film id that was turned down.
        return jsonReply(json::array());
      });

  // Placeholder media on the panel's stream paths ("/live/USER/PASSWORD/ID.EXT" and so on).
  for (const char* kind : {"live", "movie", "series"}) {
    // With the default credentials this is "/live/demo/demo-password/". The route matches by
    // prefix, so every id and extension beneath it gets the same bytes.
    const QString prefix =
        QStringLiteral("/%1/%2/%3/").arg(QLatin1String(kind), set.username, set.password);
    ScriptedReply media = ScriptedReply::ofSize(64 * 1024);
    // Drops any headers that came with the sized reply, leaving the content type set next as the
    // only one in the list.
    media.headers.clear();
    media.withHeader("Content-Type", qstrcmp(kind, "live") == 0 ? "video/mp2t" : "video/mp4");
    service.panel().setReply(RouteMatch::startingWith("GET", prefix), media);
  }
}

// Amounts are in minor units, so 19900 stands for 199,00 TRY.
QByteArray demoBillingPlans() {
  const auto plan = [](const char* slug, const char* title, int users, int months, int days,
                       int amount) {
    return json{{"slug", slug},        {"title", title},
                {"users", users},      {"durationMonths", months},
                {"billingDays", days}, {"amountMinor", amount},
                {"currency", "TRY"}};
  };
  json monthly = plan("aylik-1", "Aylık Paket", 1, 1, 30, 19900);
  // Only the monthly plan has this key: its first payment is 99,50 TRY, half of the regular
  // 199,00. For a plan without it, the first payment is the plan's amount.
  monthly["firstChargeMinor"] = 9950;  // the welcome discount on the first payment
  const json plans =
      json::array({monthly, plan("uc-aylik-2", "3 Aylık Aile Paketi", 2, 3, 90, 54900),
                   plan("yillik-4", "Yıllık Paket", 4, 12, 365, 199900)});
  return QByteArray::fromStdString(plans.dump());
}

}  // namespace velmora::fake
