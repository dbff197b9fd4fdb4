#pragma once
// Internal: prepared statements kept per attachment, so that a statement run again (a record
// insert in a loop, a list search) skips the server's prepare.

#include <QMultiHash>
#include <QStringList>
#include <firebird/Interface.h>
#include <memory>
#include <vector>

namespace db {

struct Prepared
{
    Firebird::IStatement* stmt = nullptr;
    Firebird::IMessageMetadata* in = nullptr;
    Firebird::IMessageMetadata* out = nullptr;
    unsigned type = 0;
    unsigned outLength = 0;
    unsigned generation = 0; // the attachment it belongs to
    QStringList columns;
    QStringList params;
    // Each output column's layout in the message, read once: a row asks for it per value.
    struct Coluna
    {
        unsigned type, subType, charset, length, offset, nullOffset;
        int scale;
    };
    std::vector<Coluna> layout;

    ~Prepared()
    {
        if (out) out->release();
        if (in) in->release();
        if (stmt) stmt->release();
    }
};

class PreparedCache
{
public:
    ~PreparedCache() { clear(); }
    std::unique_ptr<Prepared> take(const QString& sql, unsigned generation)
    {
        auto it = items_.find(sql);
        while (it != items_.end() && it.key() == sql) {
            Prepared* p = it.value();
            it = items_.erase(it);
            if (p->generation == generation)
                return std::unique_ptr<Prepared>(p);
            delete p;
        }
        return nullptr;
    }
    void put(const QString& sql, std::unique_ptr<Prepared> p)
    {
        if (items_.size() >= kMax)
            clear();
        items_.insert(sql, p.release());
    }
    void clear()
    {
        for (Prepared* p : items_)
            delete p;
        items_.clear();
    }

private:
    static constexpr qsizetype kMax = 256;
    QMultiHash<QString, Prepared*> items_;
};

} // namespace db
