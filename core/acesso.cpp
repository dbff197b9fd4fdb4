#include "core/acesso.h"

#include "core/direitos.h"

#include <QAction>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace {

QString semAtalho(QString t)
{
    return t.remove(u'&');
}

} // namespace

QString nome_controle(const comandos::Comando& c)
{
    if (*c.nome)
        return QString::fromLatin1(c.nome);
    return QString::fromLatin1(c.barra) + u'/' + QString::fromUtf8(c.texto);
}

std::vector<RegraAcesso> regras_acesso()
{
    using R = RegraAcesso;
    auto colunas = [](const char* c) { return QString::fromLatin1(c).split(u'|', Qt::SkipEmptyParts); };
    std::vector<RegraAcesso> r;
    for (const comandos::Pagina& p : comandos::paginas()) {
        if (*p.coluna || p.condicao != comandos::Condicao::Nenhuma)
            r.push_back({R::OcultaSeNegada, {QStringLiteral("tab:") + QString::fromLatin1(p.nome)}, colunas(p.coluna), p.condicao});
        for (const comandos::Barra& b : p.barras)
            if (*b.colunas || b.condicao != comandos::Condicao::Nenhuma)
                r.push_back({b.todas ? R::OcultaSeTodas : R::OcultaSeNegada, {QString::fromLatin1(b.nome)}, colunas(b.colunas),
                             b.condicao});
    }
    for (const comandos::Comando* c : comandos::todos()) {
        if (c->estado == comandos::Estado::Oculto || (!*c->coluna && c->condicao == comandos::Condicao::Nenhuma))
            continue;
        r.push_back({c->desabilita ? R::DesabilitaSeNegada : R::OcultaSeNegada, {nome_controle(*c)}, colunas(c->coluna),
                     c->condicao});
    }
    // the home page's choice of due rows, and the application menu
    r.push_back({R::OcultaSeTodas, {QStringLiteral("sLabel2"), QStringLiteral("sComboBox1")},
                 {QString::fromLatin1(direitos::FIN_REC.coluna), QString::fromLatin1(direitos::FIN_PAG.coluna)}});
    r.push_back({R::DesabilitaSeNegada, {QStringLiteral("AdvShapeButton1")}, {QString::fromLatin1(direitos::OUT_CONFIG.coluna)}});
    return r;
}

bool define_controle(QWidget* janela, const QString& alvo, bool valor, bool habilitar)
{
    if (alvo.startsWith(QLatin1String("tab:"))) {
        auto* pagina = janela->findChild<QWidget*>(alvo.mid(4));
        if (!pagina)
            return false;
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
    if (barra > 0) {
        auto* menu = janela->findChild<QMenu*>(alvo.left(barra));
        if (!menu)
            return false;
        const QString texto = alvo.mid(barra + 1);
        QAction* achada = nullptr;
        for (QAction* a : menu->actions()) {
            const QString t = semAtalho(a->text());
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
    for (const RegraAcesso& r : regras_acesso()) {
        int negadas = 0;
        for (const QString& c : r.colunas)
            if (!ctx.permitido(c))
                ++negadas;
        bool oculta = r.condicao != comandos::Condicao::Nenhuma && ctx.condicao && ctx.condicao(r.condicao);
        if (r.tipo == RegraAcesso::OcultaSeTodas)
            oculta = oculta || (!r.colunas.isEmpty() && negadas == r.colunas.size());
        else
            oculta = oculta || negadas > 0;
        const bool habilitar = r.tipo == RegraAcesso::DesabilitaSeNegada;
        // an allowed command keeps whatever enabled state the window gave it
        if (habilitar && !oculta)
            continue;
        for (const QString& alvo : r.controles)
            define_controle(janela, alvo, !oculta, habilitar);
    }
}
