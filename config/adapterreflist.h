#pragma once

#include <QObject>
#include <QString>

#include <array>


// The adapter reference list in force: for each contact 1 to 15 of the test fixture, the
// scanner channel it is wired to. The scanner reads a channel by contact number; the main
// window and the file information window show the list's name.
class TAdapterRefList final : public QObject
{
    Q_OBJECT
public:
    static constexpr int ContactCount = 15;

    TAdapterRefList();

    // The stored text of contact 1..15 (`AdapPIN1` .. `AdapPIN15`); empty outside.
    QString pinText(int contact) const;
    // The channel of a contact number: for 1..15 the number its field holds, any other
    // number unchanged. `ok` is false when the field holds no whole number.
    int channel(int contact, bool *ok = nullptr) const;

    // Contact k on channel "k".
    void reset();
    // Reads a list file: its first line is skipped, then "-" ends a field and ";" a
    // record, record k giving contact k its second field. Returns an empty text on
    // success; otherwise a message naming the file and the contacts stay as they were.
    QString load(const QString &path);

    // The shown name: the list's file name without extension; empty when none is shown.
    QString shownName() const { return m_name; }
    // The adapter labels: the name, or "None".
    QString labelText() const;
    // The adapter window's caption.
    QString caption() const;
    void showName(const QString &fileName);
    void clearName();

signals:
    void contactsChanged();
    void nameChanged();

private:
    std::array<QString, ContactCount> m_pins;
    QString m_name;
};

// The program-wide list.
TAdapterRefList &AdapterRefList();

QString LoadAdapterList(const QString &path);
void ResetAdapterList();
// Shows `fileName` (without its extension) as the adapter's name.
void ShowAdapterName(const QString &fileName);

// The file name part of an adapter name from a test file header, so that a name with
// folders cannot reach files outside the adapter folder; empty for "." and "..".
QString AdapterPlainName(const QString &name);
// Where the list named `name` is looked up: its file name part inside `folder`; empty when
// the name has no usable file name.
QString AdapterFilePathFor(const QString &folder, const QString &name);
