#include "ServerConnectionText.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>
#include <libpq-fe.h>

#include <memory>

namespace {

const QLatin1String UriSchemes[] = {QLatin1String("postgresql://"), QLatin1String("postgres://")};
constexpr char PasswordKeyword[] = "password";

struct OptionsFree
{
    void operator()(PQconninfoOption *options) const { PQconninfoFree(options); }
};
using Options = std::unique_ptr<PQconninfoOption, OptionsFree>;

Options parsed(const QString &connectionText)
{
    char *error = nullptr;
    Options options(PQconninfoParse(connectionText.toUtf8().constData(), &error));
    PQfreemem(error);
    return options;
}

bool holdsPassword(const Options &options)
{
    for (const PQconninfoOption *option = options.get(); option->keyword; ++option) {
        if (qstrcmp(option->keyword, PasswordKeyword) == 0 && option->val && *option->val)
            return true;
    }
    return false;
}

qsizetype uriSchemeLength(const QString &location)
{
    for (const QLatin1String &scheme : UriSchemes) {
        if (location.startsWith(scheme, Qt::CaseInsensitive))
            return scheme.size();
    }
    return 0;
}

// libpq's own reading of a URI: the user part ends at the first "@" met
// before any "/" (a "?" or "#" in the password is no end), and the
// parameters follow the first "?" after it.
QString uriWithoutPassword(const QString &uri)
{
    const qsizetype schemeLength = uriSchemeLength(uri);
    QString shown = uri.left(schemeLength);
    qsizetype position = schemeLength;
    const qsizetype at = uri.indexOf(QLatin1Char('@'), position);
    const qsizetype slash = uri.indexOf(QLatin1Char('/'), position);
    if (at >= 0 && (slash < 0 || at < slash)) {
        const QString userPart = uri.mid(position, at - position);
        shown += userPart.section(QLatin1Char(':'), 0, 0) + QLatin1Char('@');
        position = at + 1;
    }
    const qsizetype question = uri.indexOf(QLatin1Char('?'), position);
    if (question < 0)
        return shown + uri.mid(position);
    shown += uri.mid(position, question - position);
    QStringList kept;
    for (const QString &parameter : uri.mid(question + 1).split(QLatin1Char('&'))) {
        const QString name = QUrl::fromPercentEncoding(parameter.section(QLatin1Char('='), 0, 0).toUtf8());
        if (name != QLatin1String(PasswordKeyword))
            kept << parameter;
    }
    return kept.isEmpty() ? shown : shown + QLatin1Char('?') + kept.join(QLatin1Char('&'));
}

QString quotedValue(const QString &value)
{
    if (!value.isEmpty() && !value.contains(QLatin1Char(' ')) && !value.contains(QLatin1Char('\''))
        && !value.contains(QLatin1Char('\\')))
        return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// Every setting libpq read, in its own order, but the password.
QString keywordsWithoutPassword(const Options &options)
{
    QStringList shown;
    for (const PQconninfoOption *option = options.get(); option->keyword; ++option) {
        if (option->val && qstrcmp(option->keyword, PasswordKeyword) != 0)
            shown << QString::fromUtf8(option->keyword) + QLatin1Char('=') + quotedValue(QString::fromUtf8(option->val));
    }
    return shown.join(QLatin1Char(' '));
}

} // namespace

std::optional<QString> serverConnectionText(const QString &location)
{
    const qsizetype schemeLength = uriSchemeLength(location);
    if (schemeLength > 0)
        return location.left(schemeLength).toLower() + location.mid(schemeLength);
    // A file name holds no "=" in practice; a keyword form holds one in each setting.
    if (location.contains(QLatin1Char('=')) && parsed(location))
        return location;
    return std::nullopt;
}

QString serverTextWithoutPassword(const QString &connectionText)
{
    const Options whole = parsed(connectionText);
    if (uriSchemeLength(connectionText) > 0) {
        const QString shown = uriWithoutPassword(connectionText);
        const Options left = parsed(shown);
        // A URI libpq refuses is shown as far as it goes; one it reads must read without a password.
        if (!whole || (left && !holdsPassword(left)))
            return shown;
    }
    return whole ? keywordsWithoutPassword(whole) : QString();
}
