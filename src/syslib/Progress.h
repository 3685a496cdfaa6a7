#pragma once
#include "syslib/Error.h"

#include <functional>
#include <QString>

namespace gravo {

// What a long action reports to: the desktop's progress window, or a progress line
// on stderr in gravo-cli. The action polls cancelled() once per record and, when
// it is set, stops by throwing Cancelled (its transaction then rolls back).
class Progress {
public:
    virtual ~Progress() = default;
    virtual void setText(const QString&) {}
    virtual void setMaximum(int max) = 0;
    virtual void setValue(int value) = 0;
    virtual bool cancelled() const { return false; }
    // Advances by one and throws Cancelled when the user asked to stop.
    void step();
    int value() const { return value_; }

protected:
    int value_ = 0;
};

class Cancelled : public Error {
public:
    Cancelled() : Error(QStringLiteral("Cancelled"), QStringLiteral("Cancelled")) {}
};

using Action = std::function<void(Progress&)>;

// Reports nowhere; never cancelled.
class NullProgress : public Progress {
public:
    void setMaximum(int) override {}
    void setValue(int v) override { value_ = v; }
};

} // namespace gravo
