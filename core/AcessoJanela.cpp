/*
 * Applies access rules to a window whose controls are found by object name. aplica_regras_acesso
 * gets the actions for a context and passes them one by one to define_controle, which picks a tab
 * page, a menu entry or a plain named object from the form of the target text. confere_direito
 * works apart from these: it asks about one right and reports the refusal itself.
 */
#include "core/AcessoJanela.h"
#include "core/sessao.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>

namespace {

QString semAtalho(QString t)
{
    return t.remove(u'&');
}

} // namespace

bool define_controle(QWidget* janela, const QString& alvo, bool valor, bool habilitar)
{
    if (alvo.startsWith(QLatin1String("tab:"))) {
        auto* pagina = janela->findChild<QWidget*>(alvo.mid(4));
        if (!pagina)
            return false;
        // A page's direct parent is the tab widget's inner stack, so the search climbs until it
        // meets the QTabWidget.
        for (QWidget* w = pagina->parentWidget(); w; w = w->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
                const int i = tabs->indexOf(pagina);
                if (i < 0)
                    return false;
                if (habilitar)
                    tabs->setTabEnabled(i, valor);
                else
                    tabs->setTabVisible(i, valor);
                return true;
            }
        }
        return false;
    }
    const qsizetype barra = alvo.indexOf(u'/');
    // A slash at position 0 gives no menu name, so such a target falls through to the plain name
    // lookup.
    if (barra > 0) {
        auto* menu = janela->findChild<QMenu*>(alvo.left(barra));
        if (!menu)
            return false;
        const QString texto = alvo.mid(barra + 1);
        QAction* achada = nullptr;
        for (QAction* a : menu->actions()) {
            const QString t = semAtalho(a->text());
            // A trailing space in the target asks for a prefix match: "Abrir " finds "Abrir
            // caixa". The first match in menu order wins.
            if (t == texto || (texto.endsWith(u' ') && t.startsWith(texto))) {
                achada = a;
                break;
            }
        }
        if (!achada)
            return false;
        habilitar ? achada->setEnabled(valor) : achada->setVisible(valor);
        return true;
    }
    QObject* o = janela->findChild<QObject*>(alvo);
    if (auto* w = qobject_cast<QWidget*>(o)) {
        habilitar ? w->setEnabled(valor) : w->setVisible(valor);
        return true;
    }
    if (auto* a = qobject_cast<QAction*>(o)) {
        habilitar ? a->setEnabled(valor) : a->setVisible(valor);
        return true;
    }
    return false;
}

void aplica_regras_acesso(QWidget* janela, const ContextoAcesso& ctx)
{
    for (const AcaoControle& a : acoes_acesso(ctx))
        define_controle(janela, a.alvo, a.valor, a.habilitar);
}

bool confere_direito(Direito d)
{
    if (!negado(d))
        return true;
    ui::mensagem(QStringLiteral("Sem permissão de acesso."), QStringLiteral("ERRO"), ui::Icon::Error);
    return false;
}
