#include "platform/ui/Aplicacao.h"

#include "platform/ui/Slot.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

Aplicacao::Aplicacao(int& argc, char** argv) : QApplication(argc, argv), traducao_(new QTranslator(this))
{
    traduzida_ = traducao_->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (traduzida_)
        installTranslator(traducao_);
}

bool Aplicacao::notify(QObject* receiver, QEvent* event)
{
    // The last guard: slots that may throw are wrapped where they are connected (ui::slot).
    bool feito = false;
    protegido([&] { feito = QApplication::notify(receiver, event); });
    return feito;
}

} // namespace ui
