/*
 * Turns a batch request into order rows inside one db::emUnidade. Both runs take the same path for
 * each order: nova_ordem fills the shared columns, os::numera_os gives the number, the protocol is
 * derived from that number, the caller adds its own columns, and posta writes the order with its
 * history row. The number has to come before the protocol, and posta has to come last. contratos
 * builds the query for both the count and the contract run, so the two keep one filter.
 * cliente_por_final writes nothing: it looks up a client from the end of its code.
 */
#include "service_orders/multi/abertura_multipla.h"

#include "platform/db/Consulta.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

namespace osmulti {

namespace {

// Two digits are a minimum, not a limit: 3 gives "03" and 12 stays "12".
QString dois(int n) { return QString::number(n).rightJustified(2, u'0'); }

// The columns both dialogs give a new order; the caller adds its own and posts.
db::Record nova_ordem(db::Database& db, const Comum& c, const os::ConfigOS& cfg, const os::Sessao& s)
{
    db::Record o(db, QStringLiteral("ORDEMSERVICO"), QStringLiteral("IDORDEM"), QStringLiteral("GEN_ORDEMSERVICO_ID"));
    o.setValue(QStringLiteral("EMPRESA"), s.empresa);
    o.setValue(QStringLiteral("DATACADASTRO"), c.cadastro);
    o.setValue(QStringLiteral("SITUACAO"), c.situacao);
    // The day count alone decides: with 0 days a date held in prazo is not written either.
    if (c.dias != 0) {
        o.setValue(QStringLiteral("DATAPENTREGADIAS"), c.dias);
        o.setValue(QStringLiteral("DATAPENTREGA"), c.prazo);
    }
    o.setValue(QStringLiteral("TABELAPRECO"), cfg.tabelaVenda);
    o.setValue(QStringLiteral("TABELAPRECOS"), cfg.tabelaServico);
    o.setValue(QStringLiteral("IDPLANODECONTA"), cfg.planoConta);
    o.setValue(QStringLiteral("DATACAD"), s.agora.date());
    o.setValue(QStringLiteral("USUARIOCAD"), s.login);
    o.setValue(QStringLiteral("PRIORIDADE"), QStringLiteral("Normal"));
    // The money columns start at zero, not null, because SQL arithmetic with a null gives null.
    for (const char* v : {"VLPECAS", "VLSERVICOS", "VLDESLOCAMENTO", "VLDESCONTO", "VLACRESCIMO", "VLTOTAL", "VLSALDO"})
        o.setValue(QString::fromLatin1(v), 0.0);
    // The name decides for both columns: an id that comes without a name is dropped, so the pair
    // is set together or not at all. The technician below follows the same rule.
    if (!c.vendedor.isEmpty()) {
        o.setValue(QStringLiteral("IDVENDEDOR"), c.idvendedor);
        o.setValue(QStringLiteral("VENDEDOR"), c.vendedor);
    }
    if (!c.tecnico.isEmpty()) {
        o.setValue(QStringLiteral("IDTECNICO"), c.idtecnico);
        o.setValue(QStringLiteral("TECNICO"), c.tecnico);
    }
    o.setValue(QStringLiteral("TIPOATENDIMENTO"), c.tipoAtendimento);
    o.setValue(QStringLiteral("VAR_OSWEB"), QStringLiteral("N"));
    return o;
}

// Calling an empty std::function throws, and the runs default to one, so the system clock stands
// in for it.
QDateTime agora(const Relogio& r) { return r ? r() : QDateTime::currentDateTime(); }

// Posts the order and its first status-history row.
void posta(db::Database& db, db::Record& o, const os::Sessao& s)
{
    // The history row needs the key that post returns, so the order goes first. The status is read
    // back from the record, which keeps the history equal to what the order was given.
    const QVariant id = o.post();
    os::grava_historico(db, id, s.empresa, o.value(QStringLiteral("SITUACAO")).toString(), s);
}

// contagem changes the selected columns and the ordering, never the conditions, so a count and a
// listing with the same arguments describe the same contracts. A condition added for one of them
// belongs in the shared part.
db::Consulta contratos(int empresa, const QString& categoria, bool contagem)
{
    QString sql = contagem ? QStringLiteral("select count(*) from contratoscli cr, clientes c")
                           : QStringLiteral("select cr.idcontratoscli, cr.categoria, cr.anota, c.razao, c.cod, c.contato"
                                            " from contratoscli cr, clientes c");
    sql += QStringLiteral(" where c.idcliente = cr.idcliente and cr.status = 'Em Andamento' and c.bloqueado = 'Ativo'"
                          " and c.empresa = :pempresa");
    // The category parameter joins the hash only together with its condition, so the bound names
    // match those in the text.
    QVariantHash p{{QStringLiteral("pempresa"), empresa}};
    if (!categoria.isEmpty()) {
        sql += QStringLiteral(" and cr.categoria = ") + db::searchParam(QStringLiteral("categoria"));
        p.insert(QStringLiteral("categoria"), categoria);
    }
    // The ordering fixes which contract takes which order number: by client name, then by contract
    // id. The count is a single row and needs none.
    if (!contagem)
        sql += QStringLiteral(" order by c.razao, cr.idcontratoscli");
    return {sql, p};
}

} // namespace

// With the setting "Número da OS", a first order "100" and 12 units, the third order gets "100 -
// 03/12". Under another setting the protocol comes from the order's own nordem. Typed text is
// returned as it was typed, spaces included, and text made of blanks counts as nothing typed.
QString protocolo_por_cliente(const QString& padrao, const QString& primeiro, const QString& nordem, int i, int n,
                              const QDateTime& agora, const QString& digitado)
{
    if (!digitado.trimmed().isEmpty())
        return digitado;
    if (padrao == u"Número da OS")
        return primeiro + QStringLiteral(" - ") + dois(i) + u'/' + dois(n);
    return os::protocolo_os(padrao, nordem, agora, QString());
}

QStringList abre_por_cliente(db::Database& db, const PorCliente& p, const os::ConfigOS& cfg, const os::Sessao& s,
                             const Relogio& relogio)
{
    // The list lives outside the unit and is returned after it, so an exception leaving the unit
    // gives the caller no numbers.
    QStringList numeros;
    db::emUnidade(db, [&] {
        const int n = int(p.equipamentos.size());
        for (int i = 0; i < n; ++i) {
            const Equipamento& e = p.equipamentos[size_t(i)];
            db::Record o = nova_ordem(db, p.comum, cfg, s);
            const QString nordem = os::numera_os(db, s.empresa, cfg);
            o.setValue(QStringLiteral("NORDEM"), nordem);
            // For the first order the list is still empty and value(0, nordem) falls back on its
            // own number; later orders get the first one's. Orders 100, 101 and 102 thus share the
            // prefix "100" under the "Número da OS" setting. The loop counts from 0 and the
            // protocol from 1, hence i + 1.
            o.setValue(QStringLiteral("NPROTOCOLO"),
                       protocolo_por_cliente(cfg.padraoProtocolo, numeros.value(0, nordem), nordem, i + 1, n, agora(relogio), e.protocolo));
            if (!p.nomecliente.isEmpty()) {
                o.setValue(QStringLiteral("IDCLIENTE"), p.idcliente);
                o.setValue(QStringLiteral("NOMECLIENTE"), p.nomecliente);
            }
            o.setValue(QStringLiteral("SOLICITANTE"), p.solicitante);
            o.setValue(QStringLiteral("DESCRICAO"), e.descricao);
            o.setValue(QStringLiteral("NSERIE"), e.nserie);
            o.setValue(QStringLiteral("MARCA"), e.marca);
            o.setValue(QStringLiteral("DEFEITO"), e.defeito);
            o.setValue(QStringLiteral("LOCALATENDIMENTO"), e.local);
            for (int k = 0; k < 3; ++k)
                o.setValue(QStringLiteral("CAMPO%1").arg(k + 1), e.campos[size_t(k)]);
            posta(db, o, s);
            numeros << nordem;
        }
    });
    return numeros;
}

int conta_contratos(db::Database& db, int empresa, const QString& categoria)
{
    const db::Consulta c = contratos(empresa, categoria, true);
    return db::scalar(db, c.sql, c.parametros).toInt();
}

QString defeito_contrato(const QString& memo, const QString& notas, bool incluiObs)
{
    // When the notes are wanted but the memo is empty, they stand alone, without a leading line
    // break.
    if (!incluiObs)
        return memo;
    return memo.isEmpty() ? notas : memo + QStringLiteral("\r\n") + notas;
}

QStringList abre_por_contrato(db::Database& db, const PorContrato& p, const os::ConfigOS& cfg, const os::Sessao& s,
                              const Relogio& relogio)
{
    QStringList numeros;
    db::emUnidade(db, [&] {
        const db::Consulta c = contratos(s.empresa, p.categoria, false);
        // The contracts are read whole into memory before the first order is written, so the
        // writes do not run over an open cursor.
        const std::vector<QVariantMap> linhas = db::le_linhas(db, c.sql, c.parametros);
        for (const QVariantMap& k : linhas) {
            db::Record o = nova_ordem(db, p.comum, cfg, s);
            const QString nordem = os::numera_os(db, s.empresa, cfg);
            o.setValue(QStringLiteral("NORDEM"), nordem);
            o.setValue(QStringLiteral("NPROTOCOLO"), os::protocolo_os(cfg.padraoProtocolo, nordem, agora(relogio), QString()));
            // The order's IDCLIENTE takes the client's COD, not the idcliente key that joins the
            // two tables. The keys are in upper case although the query is not: QVariantMap tells
            // case apart, and a wrong key gives an empty value without an error.
            o.setValue(QStringLiteral("IDCLIENTE"), k.value(QStringLiteral("COD")));
            o.setValue(QStringLiteral("NOMECLIENTE"), k.value(QStringLiteral("RAZAO")));
            o.setValue(QStringLiteral("SOLICITANTE"), k.value(QStringLiteral("CONTATO")));
            o.setValue(QStringLiteral("LOCALATENDIMENTO"), p.local);
            o.setValue(QStringLiteral("DESCRICAO"), k.value(QStringLiteral("CATEGORIA")));
            o.setValue(QStringLiteral("DEFEITO"), defeito_contrato(p.defeito, k.value(QStringLiteral("ANOTA")).toString(), p.incluiObs));
            posta(db, o, s);
            numeros << nordem;
        }
    });
    return numeros;
}

std::optional<os::ClienteOS> cliente_por_final(db::Database& db, int empresa, const QString& codigo)
{
    // The loop stops at one character, so "007" becomes "7" and "0" stays "0". The result serves
    // the ordering below, not the search: with codes "0112" and "12" and "12" typed, text order
    // would put "0112" first, but "12" equals the typed text without zeros and ranks ahead.
    QString semZeros = codigo.trimmed();
    while (semZeros.size() > 1 && semZeros.startsWith(u'0'))
        semZeros.remove(0, 1);
    db::Query q(db, QStringLiteral("select first 1 cod, razao, contato from clientes where cod like ")
                        + db::searchParam(QStringLiteral("cod"))
                        + QStringLiteral(" escape '\\' and bloqueado <> 'Inativo' and empresa = :pempresa"
                                   " order by case when trim(leading '0' from cod) = :semzeros then 0 else 1 end, cod"));
    // The search pattern keeps the typed zeros, and the escaping pairs with the query's escape
    // clause so that a typed % or _ stands for itself.
    q.bind(QStringLiteral("cod"), u'%' + db::likeEscape(codigo.trimmed()))
        .bind(QStringLiteral("semzeros"), semZeros)
        .bind(QStringLiteral("pempresa"), empresa);
    q.open();
    if (q.eof())
        return std::nullopt;
    return os::ClienteOS{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

} // namespace osmulti
