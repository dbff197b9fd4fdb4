#include "core/acesso.h"

#include "core/direitos.h"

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

std::vector<AcaoControle> acoes_acesso(const ContextoAcesso& ctx)
{
    std::vector<AcaoControle> acoes;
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
            acoes.push_back({alvo, !oculta, habilitar});
    }
    return acoes;
}
