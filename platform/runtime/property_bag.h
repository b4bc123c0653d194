#pragma once

#include <QString>
#include <QVariant>
#include <vector>

namespace rt {

// One value of a user-control instance's saved properties as written in a window definition.
// A picture is carried as the Qt resource path it names; turning it into a picture object is the
// business of whoever reads the bag (the user-control framework).
struct BagValue
{
    enum class Kind { Integer, Float, String, Picture };
    Kind kind = Kind::String;
    qint64 integer = 0; // Kind::Integer
    double real = 0.0; // Kind::Float
    QString text; // Kind::String, or the resource path for Kind::Picture

    static BagValue fromInteger(qint64 v);
    static BagValue fromFloat(double v);
    static BagValue fromString(const QString &s);
    static BagValue fromPicturePath(const QString &path);

    bool isNumber() const { return kind == Kind::Integer || kind == Kind::Float; }
    // Integer -> qlonglong, Float -> double, String and Picture -> QString.
    QVariant toVariant() const;
    bool operator==(const BagValue &other) const = default;
};

// The saved-property bag of one user-control instance: keys matched WITHOUT regard to case, the
// spelling of the first writer kept for listing. Insertion order is kept. Plain value type.
class PropertyBag
{
public:
    bool contains(const QString &key) const;
    // nullptr when the key is absent.
    const BagValue *find(const QString &key) const;
    // The value, or defaultValue when absent.
    BagValue value(const QString &key, const BagValue &defaultValue = {}) const;
    // Replaces a value stored under the same key in any case.
    void set(const QString &key, const BagValue &value);
    bool remove(const QString &key);
    // Keys as first written, in insertion order.
    QStringList keys() const;
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }

private:
    struct Entry
    {
        QString key;
        BagValue value;
    };
    int indexOf(const QString &key) const;
    std::vector<Entry> m_entries;
};

} // namespace rt
