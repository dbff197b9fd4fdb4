#include "stock/lotes/lotes.h"

#include "core/documentos/linhas.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>

GravacaoLote grava_lote(db::Database& db, db::Record& lote, int empresa)
{
    const QString numero = lote.value(QStringLiteral("NUMEROLOTE")).toString().trimmed();
    if (numero.isEmpty())
        return GravacaoLote::NumeroVazio;
    const QDate inicio = lote.value(QStringLiteral("DATAINICIO")).toDate();
    const QDate fim = lote.value(QStringLiteral("DATAFINAL")).toDate();
    if (inicio.isValid() && fim.isValid() && fim < inicio)
        return GravacaoLote::ValidadeAntesDoInicio;
    if (lote.isNew()) {
        const int existentes = db::scalar(db, QStringLiteral("select count(idprodutoslote) from produtoslote"
                                                             " where empresa = :pempresa and numerolote = :numero"),
                                          {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("numero"), numero}})
                                   .toInt();
        if (existentes > 0)
            return GravacaoLote::NumeroExistente;
        lote.setValue(QStringLiteral("EMPRESA"), empresa);
        if (lote.value(QStringLiteral("QTDEDISP")).isNull())
            lote.setValue(QStringLiteral("QTDEDISP"), 0.0);
    }
    if (lote.value(QStringLiteral("NUMEROLOTE")).toString() != numero)
        lote.setValue(QStringLiteral("NUMEROLOTE"), numero);
    db::emUnidade(db, [&] { lote.post(); });
    return GravacaoLote::Gravado;
}

void exclui_lote(db::Database& db, const QVariant& idlote)
{
    db::emUnidade(db, [&] {
        db::execute(db, QStringLiteral("delete from produtoslote where idprodutoslote = :id"), {{QStringLiteral("id"), idlote}});
    });
}

QString filtro_lote(CriterioLote criterio, const QString& texto, QVariantHash& p, const QString& prefixo)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    if (criterio == CriterioLote::Descricao) {
        p.insert(QStringLiteral("ptexto"), u'%' + db::likeEscape(t.toUpper()) + u'%');
        return QStringLiteral(" and upper(%1nomelote) like %2 escape '\\'").arg(prefixo, db::searchParam(QStringLiteral("ptexto")));
    }
    // the typed text is the pattern: "%" and "_" match as the user means them
    p.insert(QStringLiteral("ptexto"), t);
    return QStringLiteral(" and %1numerolote like %2").arg(prefixo, db::searchParam(QStringLiteral("ptexto")));
}

namespace {

// rounded as the stock is: a lot's balance is the exact sum of its lines
const QString kSaldo = QStringLiteral("round(sum(case when li.tipo = 'Entrada' then li.qtde else li.qtde * -1 end), 10)");

} // namespace

QString busca_lotes_picker(int empresa, const QString& nprod, const QString& origem, CriterioLote criterio,
                           const QString& texto, QVariantHash& p)
{
    p.insert(QStringLiteral("pempresa"), empresa);
    if (origem == QLatin1String("compra") || origem == QLatin1String("producao1"))
        return QStringLiteral("select cast(null as double precision) tot, idprodutoslote, empresa, nomelote, numerolote, datainicio,"
                              " datafinal from produtoslote where empresa = :pempresa")
               + filtro_lote(criterio, texto, p);
    p.insert(QStringLiteral("pnprod"), nprod);
    return QStringLiteral("select cast(%1 as double precision) tot, li.idprodutoslote, l.nomelote, l.numerolote, l.datainicio,"
                          " l.datafinal from produtosloteitens li inner join produtoslote l on l.idprodutoslote = li.idprodutoslote"
                          " where li.nprod = :pnprod and li.empresa = :pempresa")
               .arg(kSaldo)
           + filtro_lote(criterio, texto, p, QStringLiteral("l."))
           + QStringLiteral(" group by li.idprodutoslote, l.nomelote, l.numerolote, l.datainicio, l.datafinal having %1 > 0.01"
                            " order by l.datainicio")
                 .arg(kSaldo);
}

QString busca_lotes(int empresa, CriterioLote criterio, const QString& texto, QVariantHash& p)
{
    p.insert(QStringLiteral("pempresa"), empresa);
    return QStringLiteral("select idprodutoslote, empresa, nomelote, numerolote, datainicio, datafinal from produtoslote"
                          " where empresa = :pempresa")
           + filtro_lote(criterio, texto, p);
}

QString busca_lista_lotes(int empresa, CriterioLote criterio, const QString& texto, bool somenteComEstoque, QVariantHash& p)
{
    p.insert(QStringLiteral("pempresa"), empresa);
    return QStringLiteral("select * from produtoslote where empresa = :pempresa") + filtro_lote(criterio, texto, p)
           + (somenteComEstoque ? QStringLiteral(" and qtdedisp > 0") : QString());
}

namespace {

struct TabelaLote
{
    QString tabela, id, chave;
};

TabelaLote tabela(DocumentoLote d)
{
    switch (d) {
    case DocumentoLote::Compra: return {QStringLiteral("ICOMPRALOTE"), QStringLiteral("IDICOMPRALOTE"), QStringLiteral("NCOMPRA")};
    case DocumentoLote::Producao: return {QStringLiteral("IPRODULOTE"), QStringLiteral("IDIPRODULOTE"), QStringLiteral("NPRODUCAO")};
    case DocumentoLote::Venda: return {QStringLiteral("IVENDASLOTE"), QStringLiteral("IDIVENDASLOTE"), QStringLiteral("NVENDA")};
    }
    return {};
}

// The rows of the document (a sales order: under its number or its provisional key).
QString filtro_documento(const ChaveDocumentoLote& doc, QVariantHash& p)
{
    const TabelaLote t = tabela(doc.documento);
    p.insert(QStringLiteral("pempresa"), doc.empresa);
    p.insert(QStringLiteral("pnumero"), doc.numero);
    if (doc.documento == DocumentoLote::Venda) {
        p.insert(QStringLiteral("pprovisoria"), doc.provisoria);
        return QStringLiteral(" where empresa = :pempresa and (nvenda = :pnumero or nvenda = :pprovisoria)");
    }
    return QStringLiteral(" where empresa = :pempresa and %1 = :pnumero").arg(t.chave);
}

} // namespace

std::vector<Atribuicao> atribuicoes(db::Database& db, const ChaveDocumentoLote& doc, const QString& nprod)
{
    const TabelaLote t = tabela(doc.documento);
    QVariantHash p{{QStringLiteral("pnprod"), nprod}};
    db::Query q(db, QStringLiteral("select %1, nlote, qtde from %2").arg(t.id, t.tabela) + filtro_documento(doc, p)
                        + QStringLiteral(" and nprod = :pnprod order by %1").arg(t.id));
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    std::vector<Atribuicao> r;
    for (const db::Row& l : q.fetchAll())
        r.push_back({l[0], l[1].toString(), documentos::decimal(l[2])});
    return r;
}

void inclui_atribuicao(db::Database& db, const ChaveDocumentoLote& doc, const QString& nprod, const QString& nlote, const money::Decimal& qtde)
{
    if (nlote.isEmpty())
        return;
    const TabelaLote t = tabela(doc.documento);
    db::emUnidade(db, [&] {
        QVariantHash p{{QStringLiteral("pnprod"), nprod}, {QStringLiteral("pnlote"), nlote}};
        const QVariant id = db::scalar(db, QStringLiteral("select first 1 %1 from %2").arg(t.id, t.tabela) + filtro_documento(doc, p)
                                               + QStringLiteral(" and nprod = :pnprod and nlote = :pnlote order by %1").arg(t.id),
                                       p);
        db::Record r(db, t.tabela, t.id, QStringLiteral("GEN_%1_ID").arg(t.tabela));
        if (!id.isNull()) {
            r.load(id);
            r.setValue(QStringLiteral("QTDE"), documentos::coluna(documentos::decimal(r.value(QStringLiteral("QTDE"))) + qtde));
        } else {
            r.setValue(QStringLiteral("NPROD"), nprod);
            r.setValue(QStringLiteral("NLOTE"), nlote);
            r.setValue(QStringLiteral("QTDE"), documentos::coluna(qtde));
            r.setValue(t.chave, doc.documento == DocumentoLote::Venda && !doc.provisoria.isEmpty() ? doc.provisoria : doc.numero);
            r.setValue(QStringLiteral("EMPRESA"), doc.empresa);
            if (doc.documento == DocumentoLote::Producao)
                r.setValue(QStringLiteral("TIPO"), doc.tipo);
        }
        r.post();
    });
}

void retira_atribuicao(db::Database& db, DocumentoLote documento, const QVariant& id)
{
    const TabelaLote t = tabela(documento);
    db::emUnidade(db, [&] {
        db::execute(db, QStringLiteral("delete from %1 where %2 = :id").arg(t.tabela, t.id), {{QStringLiteral("id"), id}});
    });
}

namespace {

void insere_linha_lote(db::Database& db, const LinhaLote& l, const QVariant& idlote, const money::Decimal& qtde)
{
    db::execute(db, QStringLiteral("insert into produtosloteitens (idprodutosloteitens, idprodutoslote, idprodmov, idiprodmov,"
                                   " empresa, nprod, tipo, qtde) values (gen_id(gen_produtosloteitens_id, 1), :lote, :idprodmov,"
                                   " :idiprodmov, :pempresa, :nprod, :tipo, :qtde)"),
                {{QStringLiteral("lote"), idlote},
                 {QStringLiteral("idprodmov"), l.idprodmov},
                 {QStringLiteral("idiprodmov"), l.idiprod.toInt()},
                 {QStringLiteral("pempresa"), l.empresa},
                 {QStringLiteral("nprod"), l.nprod},
                 {QStringLiteral("tipo"), l.tipo},
                 {QStringLiteral("qtde"), documentos::coluna(qtde)}});
}

} // namespace

void grava_lote_entrada(db::Database& db, const LinhaLote& linha, const QVariant& idlote)
{
    db::emUnidade(db, [&] { insere_linha_lote(db, linha, idlote, linha.qtde); });
}

std::vector<SaldoLote> saldos_produto(db::Database& db, int empresa, const QString& nprod)
{
    db::Query q(db, QStringLiteral("select li.idprodutoslote, l.numerolote, l.nomelote, %1 tot, l.datainicio, l.datafinal"
                                   " from produtosloteitens li inner join produtoslote l on l.idprodutoslote = li.idprodutoslote"
                                   " where li.nprod = :pnprod and li.empresa = :pempresa"
                                   " group by li.idprodutoslote, l.nomelote, l.numerolote, l.datainicio, l.datafinal"
                                   " having %1 > 0 order by l.datainicio")
                        .arg(kSaldo));
    q.bind(QStringLiteral("pnprod"), nprod).bind(QStringLiteral("pempresa"), empresa);
    q.open();
    std::vector<SaldoLote> r;
    for (const db::Row& l : q.fetchAll())
        r.push_back({l[0], l[1].toString(), l[2].toString(), documentos::decimal(l[3]), l[4].toDate(), l[5].toDate()});
    return r;
}

bool le_quantidade(const QString& texto, qint64& milionesimos)
{
    static const QRegularExpression numero(QStringLiteral("^(\\d{0,12})(?:,(\\d{0,6}))?$"));
    const QString t = texto.trimmed();
    milionesimos = 0;
    if (t.isEmpty())
        return true;
    const QRegularExpressionMatch m = numero.match(t);
    if (!m.hasMatch() || t == QLatin1String(","))
        return false;
    milionesimos = m.captured(1).toLongLong() * 1000000 + m.captured(2).leftJustified(6, u'0').toLongLong();
    return true;
}

qint64 milionesimos(const money::Decimal& valor)
{
    // rounded to millionths, the fraction's denominator divides a million
    const money::Fracao f = valor.arredondado(6).fracao();
    return qint64(f.num() * 10000 / f.den());
}

money::Decimal de_milionesimos(qint64 m)
{
    return money::Decimal::de_fracao(money::Fracao(__int128(m), 10000));
}

bool soma_confere(const std::vector<qint64>& partes, const money::Decimal& qtdeLinha)
{
    qint64 soma = 0;
    for (qint64 p : partes)
        soma += p;
    return soma == milionesimos(qtdeLinha);
}

void grava_lotes_saida(db::Database& db, const LinhaLote& linha, const std::vector<SaidaLote>& partes)
{
    db::emUnidade(db, [&] {
        for (const SaidaLote& s : partes)
            insere_linha_lote(db, linha, s.idlote, s.qtde);
    });
}

QString historico_lotes(int empresa, const QString& nlote, const QString& idmov, CriterioHistorico criterio,
                        const QString& texto, QVariantHash& p)
{
    QString sql = QStringLiteral("select p.numerolote, pm.data, pm.historico, pm.numeropedido, i.nprod, pr.descricao, i.qtde, i.tipo"
                                 " from produtosloteitens i inner join produtoslote p on p.idprodutoslote = i.idprodutoslote"
                                 " inner join prodmov pm on pm.idprodmov = i.idprodmov"
                                 " left join produtos pr on pr.nprod = i.nprod and pr.empresa = i.empresa where p.empresa = :pempresa");
    p.insert(QStringLiteral("pempresa"), empresa);
    if (!nlote.isEmpty()) {
        sql += QStringLiteral(" and p.numerolote = :pnlote");
        p.insert(QStringLiteral("pnlote"), nlote);
    }
    if (!idmov.isEmpty()) {
        sql += QStringLiteral(" and i.idprodmov = :pidmov");
        p.insert(QStringLiteral("pidmov"), idmov.toInt());
    }
    const QString t = texto.trimmed();
    if (!t.isEmpty()) {
        if (criterio == CriterioHistorico::Descricao) {
            // blanks stand for any text between the words
            QStringList partes;
            for (const QString& w : t.toUpper().split(u' '))
                partes << db::likeEscape(w);
            p.insert(QStringLiteral("ptexto"), u'%' + partes.join(u'%') + u'%');
            sql += QStringLiteral(" and upper(pr.descricao) like %1 escape '\\'").arg(db::searchParam(QStringLiteral("ptexto")));
        } else {
            p.insert(QStringLiteral("ptexto"), u'%' + db::likeEscape(t));
            sql += QStringLiteral(" and i.nprod like %1 escape '\\'").arg(db::searchParam(QStringLiteral("ptexto")));
        }
    }
    return sql + QStringLiteral(" order by pm.data");
}

QString lotes_da_linha(const QString& nprod, const QString& idiprodmov, QVariantHash& p)
{
    p.insert(QStringLiteral("pnprod"), nprod);
    p.insert(QStringLiteral("pidiprodmov"), idiprodmov.toInt());
    return QStringLiteral("select p.numerolote, p.nomelote, i.qtde from produtosloteitens i inner join produtoslote p"
                          " on p.idprodutoslote = i.idprodutoslote where i.nprod = :pnprod and i.idiprodmov = :pidiprodmov");
}
