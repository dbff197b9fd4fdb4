#include "platform/ui/Aplicacao.h"

#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Slot.h"
#include "platform/ui/Teclado.h"

#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTranslator>
#include <QValidator>

#include <ctime>

namespace ui {

namespace {
// What every box of the program does:
// - one that only shows a value looks so and is passed over by the focus (Tab, Enter, clicks);
//   made editable again it gets back its focus and colours;
// - a number box selects its value when it takes the focus, so what is typed replaces it (a
//   quantity of 1 and a typed 3 give 3, not 13).
class Caixas : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) {
            auto* l = qobject_cast<QLineEdit*>(o);
            if (l && !l->isReadOnly() && numerica(l))
                // after the click that gave the focus, which would place the cursor
                QTimer::singleShot(0, l, [l] {
                    if (l->hasFocus())
                        l->selectAll();
                });
            return false;
        }
        if (e->type() != QEvent::ReadOnlyChange && e->type() != QEvent::Polish)
            return false;
        if (auto* l = qobject_cast<QLineEdit*>(o))
            ajusta(l, l->isReadOnly());
        else if (auto* t = qobject_cast<QPlainTextEdit*>(o))
            ajusta(t, t->isReadOnly());
        return false;
    }

private:
    static bool numerica(QLineEdit* l)
    {
        return qobject_cast<MoneyEdit*>(l) || qobject_cast<const QIntValidator*>(l->validator())
               || qobject_cast<const QDoubleValidator*>(l->validator());
    }

    static void ajusta(QWidget* w, bool somenteLeitura)
    {
        static const char* kFoco = "zeltraFocoEditavel";
        static const char* kCores = "zeltraCoresEditavel";
        if (somenteLeitura) {
            if (w->property(kFoco).isValid())
                return;
            w->setProperty(kFoco, int(w->focusPolicy()));
            w->setProperty(kCores, w->palette());
            w->setFocusPolicy(Qt::NoFocus);
            QPalette p = w->palette();
            p.setColor(QPalette::Base, p.color(QPalette::Window));
            w->setPalette(p);
        } else if (w->property(kFoco).isValid()) {
            w->setFocusPolicy(Qt::FocusPolicy(w->property(kFoco).toInt()));
            w->setPalette(w->property(kCores).value<QPalette>());
            w->setProperty(kFoco, QVariant());
            w->setProperty(kCores, QVariant());
        }
    }
};
} // namespace

void fixa_fuso_horario()
{
#ifdef Q_OS_LINUX
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    const QString alvo = QFileInfo(QStringLiteral("/etc/localtime")).symLinkTarget();
    const qsizetype i = alvo.indexOf(QLatin1String("/zoneinfo/"));
    if (i < 0)
        return;
    qputenv("TZ", alvo.mid(i + 10).toLocal8Bit());
    tzset();
#endif
}

Aplicacao::Aplicacao(int& argc, char** argv) : QApplication(argc, argv), traducao_(new QTranslator(this))
{
    fixa_fuso_horario();
    traduzida_ = traducao_->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (traduzida_)
        installTranslator(traducao_);
    installEventFilter(new Caixas(this));
    installEventFilter(new TeclasGerais(this));
}

bool Aplicacao::notify(QObject* receiver, QEvent* event)
{
    // The last guard: slots that may throw are wrapped where they are connected (ui::slot).
    bool feito = false;
    protegido([&] { feito = QApplication::notify(receiver, event); });
    return feito;
}

} // namespace ui
