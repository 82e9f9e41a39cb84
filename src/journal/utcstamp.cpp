/*
 * Turns milliseconds since 1970 into a fixed 24-character text by integer arithmetic alone. The
 * time is split into whole days and a rest within the day; the days become a date, and the fields
 * are written one after another into the array. The fields and separators fill it exactly, so
 * there is no terminating zero and readers must go by its size.
 */
#include "journal/utcstamp.h"

namespace uac {

namespace {

constexpr qint64 msPerDay = 86400000;

// Days since 1970-01-01 to year, month and day of the proleptic Gregorian calendar
// (Howard Hinnant's civil_from_days).
void civilFromDays(qint64 days, qint64 *year, int *month, int *day)
{
    // Counts from 1 March of year 0, which puts the leap day at the end of a year. Day 0 becomes
    // 719468: era 4, year 369 of it, day 306, month index 10, hence 1 January 1970.
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra
        = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthIndex = (5 * dayOfYear + 2) / 153;
    *day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    *month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    *year = yearOfEra + era * 400 + (*month <= 2 ? 1 : 0);
}

char *digits(char *at, qint64 value, int width)
{
    // Fills from the right with leading zeros: 7 in width 2 gives "07". Digits beyond the width
    // are dropped.
    for (int i = width - 1; i >= 0; --i) {
        at[i] = char('0' + value % 10);
        value /= 10;
    }
    return at + width;
}

} // namespace

UtcStamp utcStamp(qint64 msSinceEpoch)
{
    qint64 days = msSinceEpoch / msPerDay;
    qint64 msOfDay = msSinceEpoch % msPerDay;
    // Division truncates towards zero, so times before 1970 need a step back: -1 ms becomes day -1
    // with 86399999 ms, the last millisecond of 1969.
    if (msOfDay < 0) {
        msOfDay += msPerDay;
        --days;
    }
    qint64 year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(days, &year, &month, &day);

    UtcStamp stamp;
    char *at = stamp.data();
    at = digits(at, year, 4);
    *at++ = '-';
    at = digits(at, month, 2);
    *at++ = '-';
    at = digits(at, day, 2);
    *at++ = 'T';
    at = digits(at, msOfDay / 3600000, 2);
    *at++ = ':';
    at = digits(at, msOfDay / 60000 % 60, 2);
    *at++ = ':';
    at = digits(at, msOfDay / 1000 % 60, 2);
    *at++ = '.';
    at = digits(at, msOfDay % 1000, 3);
    *at = 'Z';
    return stamp;
}

} // namespace uac
