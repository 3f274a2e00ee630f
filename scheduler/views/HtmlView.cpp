#include "scheduler/views/HtmlView.h"

#include "core/ProgramModules.h"
#include "core/ProgramPaths.h"
#include "settings/ModuleMissingText.h"
#include "settings/Translate.h"

#include <QCoreApplication>
#include <QUrlQuery>

HtmlView* CreateHtmlView(QWidget* parent, QString* error)
{
    QString reason;
    const auto make = reinterpret_cast<MakeHtmlViewFunction>(
        ProgramModuleFunction(QStringLiteral("webviews"), "dorader_make_html_view", &reason));
    if (make)
        return make(parent, Paths().TempFolder);
    if (error)
        *error = ModuleMissingText(TL(8883, QStringLiteral("Die HTML-Ansicht")), QStringLiteral("webviews"), reason);
    return nullptr;
}

void PrepareWebViews() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

QUrl SavedPageUrl(const QString& fileName)
{
    QUrl url;
    url.setScheme(QStringLiteral("dorader"));
    url.setPath(QStringLiteral("page"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("file"), fileName);
    url.setQuery(query);
    return url;
}
