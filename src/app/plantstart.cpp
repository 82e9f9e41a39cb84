#include "app/plantstart.h"

#include "journal/journal.h"
#include "plant/plantconfig.h"
#include "plant/planttexts.h"

#include <cstdio>

namespace uac {

namespace {

// A measurement is stored within this long, and goes out to the broker from there: soon enough
// for a consumer to have it within 50 ms, and seldom enough that the journal's transactions and
// the batches to the broker, each costing about as much as all of its measurements, stay few.
constexpr int publishingBatchIntervalMs = 40;

} // namespace

std::optional<PlantOptions> plantOptions(const QString &brokerOption)
{
    PlantConfig config;
    if (!config.read(PlantConfig::defaultPath(), brokerOption)) {
        std::fprintf(stderr, "uacurrent: %s\n",
            qPrintable(planttexts::notPublishing.arg(config.errorString())));
        return std::nullopt;
    }
    return config.options();
}

JournalOptions journalOptions(const std::optional<PlantOptions> &plant)
{
    JournalOptions options { Journal::defaultFolder() };
    if (plant) {
        options.outbox = true;
        options.site = plant->site;
        options.bench = plant->bench;
        options.batchIntervalMs = publishingBatchIntervalMs;
    }
    return options;
}

} // namespace uac
