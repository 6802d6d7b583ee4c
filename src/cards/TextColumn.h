#pragma once
// A card array of long texts (the notes, the reports) kept in UTF-8: they are
// most of a database folder's bytes, and held as QStrings they would take twice
// their size in memory. It reads like a QList<QString>: values come out as
// QStrings and go in from QStrings; the loader hands in the file's own bytes.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace cards {

class TextColumn {
public:
    // What operator[] gives on a column that may change: reads as the value,
    // takes a new value.
    class Ref {
    public:
        Ref& operator=(const QString& v)
        {
            m_col->set(m_i, v);
            return *this;
        }
        Ref& operator=(const Ref& other) { return *this = QString(other); }
        operator QString() const { return m_col->at(m_i); }
        QString toString() const { return m_col->at(m_i); }
        bool isEmpty() const { return m_col->m_values.at(m_i).isEmpty(); }
        friend bool operator==(const Ref& a, const QString& b) { return a.toString() == b; }
        friend bool operator!=(const Ref& a, const QString& b) { return !(a == b); }

    private:
        friend class TextColumn;
        Ref(TextColumn* col, qsizetype i) : m_col(col), m_i(i) {}
        TextColumn* m_col;
        qsizetype m_i;
    };

    // Values as QStrings (decoded each time: hold the QString rather than
    // asking again in a loop).
    qsizetype size() const { return m_values.size(); }
    qsizetype count() const { return m_values.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }
    QString at(qsizetype i) const { return decode(m_values.at(i)); }
    // Empty outside 0..size()-1.
    QString value(qsizetype i) const { return i >= 0 && i < size() ? at(i) : QString(); }
    QString operator[](qsizetype i) const { return at(i); }
    Ref operator[](qsizetype i) { return Ref(this, i); }
    QString constLast() const { return at(size() - 1); }

    // The stored UTF-8 bytes of value i; valid until the value changes.
    QByteArrayView utf8(qsizetype i) const { return m_values.at(i); }

    void append(const QString& v) { m_values.append(encode(v)); }
    // Bytes already in UTF-8 (a file's text), kept as they are.
    void appendUtf8(QByteArray utf8) { m_values.append(std::move(utf8)); }
    TextColumn& operator<<(const QString& v)
    {
        append(v);
        return *this;
    }
    void set(qsizetype i, const QString& v) { m_values[i] = encode(v); }

    void removeAt(qsizetype i) { m_values.removeAt(i); }
    void removeLast() { m_values.removeLast(); }
    void clear() { m_values.clear(); }
    void reserve(qsizetype n) { m_values.reserve(n); }
    // Cut to n values, or grown with empty ones.
    void resize(qsizetype n) { m_values.resize(n); }

    friend bool operator==(const TextColumn& a, const TextColumn& b) { return a.m_values == b.m_values; }
    friend bool operator!=(const TextColumn& a, const TextColumn& b) { return !(a == b); }

    // The QString of UTF-8 bytes as the card files hold them: a leading
    // U+FEFF is a character of the value, not a byte-order mark to drop.
    static QString decode(QByteArrayView utf8);
    static QByteArray encode(const QString& v);

private:
    QList<QByteArray> m_values;
};

} // namespace cards
