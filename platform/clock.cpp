/*
 * Supplies the clock seam: a system clock that reads local time, a steady-clock tick and real
 * sleeps, which setClock can swap for another clock. Dates convert to and from day counts since
 * 1899-12-30. rnd() draws from one fixed-seed engine that randomize() reseeds.
 */
#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <random>
#include <thread>

namespace plat {
namespace {

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    std::int64_t tickMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void restWhileWaiting(std::chrono::microseconds d) const override { std::this_thread::sleep_for(d); }
};

SystemClock systemClock;
Clock* current = &systemClock;
std::mt19937_64& engine() {
    // With this fixed seed, every run without randomize() draws the same sequence.
    static std::mt19937_64 e(12345);
    return e;
}
const QDate epoch(1899, 12, 30);

}  // namespace

Clock& clock() { return *current; }
void setClock(Clock* c) { current = c ? c : &systemClock; }

double toOaDate(const QDate& d) { return double(epoch.daysTo(d)); }
// Only whole seconds count, because the milliseconds are dropped before dividing by the 86400
// seconds of a day.
double toOaTime(const QTime& t) { return double(t.msecsSinceStartOfDay() / 1000) / 86400.0; }
// Flooring takes the earlier day for negative values too; for example, -0.5 gives 1899-12-29.
QDate fromOaDate(double d) { return epoch.addDays(static_cast<qint64>(std::floor(d))); }
QTime fromOaTime(double d) {
    double frac = d - std::floor(d);
    // The time is rounded to the second, and a fraction that rounds up to 86400 wraps to midnight.
    int secs = int(std::lround(frac * 86400.0)) % 86400;
    return QTime(0, 0).addSecs(secs);
}

QDate today() { return clock().now().date(); }
double oaToday() { return toOaDate(today()); }
double oaTimeOfDay() { return toOaTime(clock().now().time()); }
int secondsSinceMidnight() { return clock().now().time().msecsSinceStartOfDay() / 1000; }
std::int64_t tickMs() { return clock().tickMs(); }

double rnd() {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    double r = u(engine());
    // Maps a draw of exactly 1 to 0 so that the result always stays below 1.
    return r < 1.0 ? r : 0.0;
}
void randomize(std::uint64_t seed) { engine().seed(seed); }

}  // namespace plat
