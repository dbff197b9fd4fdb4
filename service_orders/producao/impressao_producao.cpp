#include "service_orders/producao/impressao_producao.h"

#include "core/documentos/linhas.h"
#include "platform/db/Consulta.h"

namespace producao {

namespace {

QString Si(const char* t) { return QString::fromUtf8(t); }

QString qtde(const QVariant& v) { return documentos::decimal(v).curto(); }

// Each row and, under it, its notes in the description column.
void linhas(report::Printout::Table& t, const std::vector<QVariantMap>& rs, const QStringList& campos, int colunaObs)
{
    for (const QVariantMap& r : rs) {
        QStringList l;
        for (const QString& c : campos)
            l << (c == u"QTDE" ? qtde(r.value(c)) : r.value(c).toString());
        t.rows.push_back(l);
        const QString obs = r.value(Si("OBS")).toString();
        if (!obs.trimmed().isEmpty()) {
            QStringList n(campos.size());
            n[colunaObs] = Si("Observações: ") + obs;
            t.rows.push_back(n);
        }
    }
}

} // namespace

report::Printout impressao_producao(db::Database& db, int empresa, const QVariant& idproducao)
{
    report::Printout p;
    p.name = Si("Impressão de Produção");
    p.title = Si("ORDEM DE PRODUÇÃO");
    const auto cab = db::le_linhas(db, Si("select nproducao, data, anota from producao where idproducao = :id and empresa = :pempresa"),
                                   {{Si("id"), idproducao}, {Si("pempresa"), empresa}});
    if (cab.empty())
        return p;
    const QString numero = cab.front().value(Si("NPRODUCAO")).toString();
    p.fields = {{{Si("Nº da Produção:"), numero, 70}, {Si("Data de Emissão:"), cab.front().value(Si("DATA")).toDate().toString(Si("dd/MM/yyyy"))}},
                {{Si("Observações:"), cab.front().value(Si("ANOTA")).toString()}}};
    const QVariantHash par{{Si("pempresa"), empresa}, {Si("numero"), numero}};

    p.lines.title = Si("PRODUTOS A SEREM PRODUZIDOS");
    p.lines.columns = {{Si("Código"), 28}, {Si("Descrição"), 0, Qt::AlignLeft, true}, {Si("UN"), 14}, {Si("Qtde"), 24, Qt::AlignRight}};
    linhas(p.lines, db::le_linhas(db, Si("select nprod, descricao, un, qtde, obs from iprodu where empresa = :pempresa"
                                         " and nproducao = :numero order by nprod"),
                                  par),
           {Si("NPROD"), Si("DESCRICAO"), Si("UN"), Si("QTDE")}, 1);

    report::Printout::Table mp;
    mp.title = Si("MATÉRIA-PRIMA");
    mp.columns = {{Si("Código Prod."), 28}, {Si("Código Mat."), 28}, {Si("Descrição"), 0, Qt::AlignLeft, true}, {Si("UN"), 14},
                  {Si("Qtde"), 24, Qt::AlignRight}};
    linhas(mp, db::le_linhas(db, Si("select p.nprod cod_prod, p2.nprod, p2.descricao, p2.un, p2.qtde, p2.obs from iprodu2 p2"
                                    " join iprodu p on p.nproducao = p2.nproducao and p.empresa = p2.empresa and p.id = p2.id_iprod"
                                    " where p2.empresa = :pempresa and p2.tipo = 1 and p2.nproducao = :numero order by p2.idiprodu2"),
                             par),
           {Si("COD_PROD"), Si("NPROD"), Si("DESCRICAO"), Si("UN"), Si("QTDE")}, 2);
    p.moreLines.push_back(mp);

    const auto outros = db::le_linhas(db, Si("select nprod, descricao, un, qtde, obs from iprodu2 where empresa = :pempresa"
                                             " and tipo = 2 and nproducao = :numero order by idiprodu2"),
                                      par);
    if (!outros.empty()) {
        report::Printout::Table om;
        om.title = Si("OUTROS MATERIAIS");
        om.columns = p.lines.columns;
        linhas(om, outros, {Si("NPROD"), Si("DESCRICAO"), Si("UN"), Si("QTDE")}, 1);
        p.moreLines.push_back(om);
    }
    p.notesLabel = Si("Anotações Gerais");
    p.notes = QString(110, u'_') + u'\n' + QString(110, u'_') + u'\n' + QString(110, u'_');
    return p;
}

} // namespace producao
