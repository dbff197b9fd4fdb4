#include "platform/ui/Aplicacao.h"

#include "platform/ui/Formulario.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Slot.h"
#include "platform/ui/Teclado.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>
#include <QValidator>

#include <ctime>

namespace ui {

namespace {
// The controls whose frame is ringed when they hold the focus.
bool comAnel(const QObject* o)
{
    return qobject_cast<const QAbstractItemView*>(o) || qobject_cast<const QPlainTextEdit*>(o) || qobject_cast<const QTextEdit*>(o);
}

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
        // a grid's or a multi-line box's frame shows its focus: the control repaints only its
        // inside when it takes or loses it
        if ((e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) && comAnel(o))
            static_cast<QWidget*>(o)->update();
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
// Every control shows where the focus is: a push button (the platform's style draws a focused
// one as it draws the dialog's default one), a grid or list and a multi-line box (whose frames
// show nothing; the box's caret blinks off half the time) get a ring of the highlight colour. A
// style sheet that styles a control keeps its own rules.
class EstiloFoco : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override
    {
        QProxyStyle::drawControl(e, o, p, w);
        if (!(o->state & State_HasFocus) || !(o->state & State_Enabled))
            return;
        if (e == CE_PushButton)
            anel(p, o->rect.adjusted(3, 3, -4, -4), o->palette, 1);
        else if (e == CE_ShapedFrame && comAnel(w))
            anel(p, o->rect.adjusted(1, 1, -1, -1), o->palette, 2);
    }

private:
    static void anel(QPainter* p, const QRect& r, const QPalette& cores, int largura)
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setPen(QPen(cores.color(QPalette::Active, QPalette::Highlight), largura));
        p->setBrush(Qt::NoBrush);
        p->drawRect(largura > 1 ? r.adjusted(0, 0, -1, -1) : r);
        p->restore();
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
    setStyle(new EstiloFoco);
    installEventFilter(new Caixas(this));
    installEventFilter(new TeclasGerais(this));
}

bool Aplicacao::notify(QObject* receiver, QEvent* event)
{
    // The last guard: slots that may throw are wrapped where they are connected (ui::slot).
    bool feito = false;
    const QPointer<QObject> vivo = receiver;
    protegido([&] { feito = QApplication::notify(receiver, event); });
    // after the screen's own show, which may still make its filters
    if (event->type() == QEvent::Show && vivo && receiver->isWidgetType())
        mostrada(static_cast<QWidget*>(receiver));
    return feito;
}

} // namespace ui
