// Clock and random numbers, with seams for tests.
#pragma once
#include <QDate>
#include <QDateTime>
#include <chrono>
#include <cstdint>

namespace plat {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;             // local time
    virtual std::int64_t tickMs() const = 0;        // monotonic milliseconds, never wraps
    // Rests the processor between the yields of a wait on the tick. The system clock sleeps; a clock
    // whose tick moves only by hand or by reading has nothing to sleep for.
    virtual void restWhileWaiting(std::chrono::microseconds d) const = 0;
};

Clock& clock();
void setClock(Clock* c);  // nullptr restores the system clock

// A clock the tests set and advance by hand.
class FakeClock : public Clock {
public:
    QDateTime t = QDateTime(QDate(2026, 6, 15), QTime(10, 0, 0));
    mutable std::int64_t tick = 1000000;
    std::int64_t autoStepMs = 0;   // each reading of the tick moves it on, so waits end in tests
    QDateTime now() const override { return t; }
    std::int64_t tickMs() const override {
        tick += autoStepMs;
        return tick;
    }
    void restWhileWaiting(std::chrono::microseconds) const override {}
    void advanceMs(std::int64_t ms) { tick += ms; t = t.addMSecs(ms); }
};

// The original's date values: days since 1899-12-30 as a double.
double toOaDate(const QDate& d);
double toOaTime(const QTime& t);      // fraction of a day
QDate fromOaDate(double d);
QTime fromOaTime(double d);

// Convenience readings of clock().
QDate today();
double oaToday();                     // whole days
double oaTimeOfDay();                 // fraction of a day
int secondsSinceMidnight();           // the original's Timer, whole seconds
std::int64_t tickMs();

// Uniform random r, 0 <= r < 1.
double rnd();
void randomize(std::uint64_t seed);

}  // namespace plat
