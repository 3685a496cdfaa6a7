#pragma once
#include <functional>
#include <QString>
#include <vector>

namespace gravo::reports {

// A report body as a row of blocks of HTML that, joined, make the whole body.
// A long body is made a block at a time whenever a block is needed, so that it is
// never held whole; each block is checked the first time it is made.
class BodyBlocks {
public:
    // Throws gravo::Error when a block's text is refused.
    using Check = std::function<void(const QString& block)>;

    virtual ~BodyBlocks() = default;
    virtual int count() const = 0;
    // The text of block i. The blocks before it are made and checked first when
    // they have not been yet: checks see every block once, in order.
    QString text(int i) const;
    void addCheck(Check check) { checks_.push_back(std::move(check)); }
    // Every block joined.
    QString whole() const;

protected:
    virtual QString make(int i) const = 0;

private:
    std::vector<Check> checks_;
    mutable int checked_ = 0;
};

// A body held whole as one block.
class WholeBody : public BodyBlocks {
public:
    explicit WholeBody(QString html) : html_(std::move(html)) {}
    int count() const override { return 1; }

protected:
    QString make(int) const override { return html_; }

private:
    QString html_;
};

} // namespace gravo::reports
