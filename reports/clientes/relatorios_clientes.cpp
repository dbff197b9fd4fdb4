#include "reports/clientes/relatorios_clientes.h"

#include "platform/db/Query.h"

#include <QHash>

#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <QHash>

#include <algorithm>
#include <future>
#include <optional>

namespace {

const char* const colunasClientes = "select empresa, cod, razao, fantasia, cnpjcpf, cidade, uf, nomevendedor, bloqueado, "
                                    "limitecred, datacad, dataalt, datanasc from clientes";

} // namespace

db::Consulta relatorio_clientes(const FiltroClientes& f)
{
    static const char* const ordens[] = {" order by empresa, razao", " order by cod", " order by razao", " order by fantasia",
                                         " order by cidade", " order by uf", " order by nomevendedor", " order by datacad",
                                         " order by dataalt"};
    return ComandoRelatorio(QString::fromLatin1(colunasClientes) + QStringLiteral(" where idcliente is not null"))
        .empresas(QStringLiteral("empresa"), f.empresas)
        .igual(QStringLiteral("bloqueado"), QStringLiteral("status"), f.status)
        .igual(QStringLiteral("uf"), QStringLiteral("uf"), f.uf)
        .contem(QStringLiteral("cidade"), QStringLiteral("cidade"), f.cidade)
        .igual(QStringLiteral("idvendedor"), QStringLiteral("idvendedor"), f.vendedor)
        .periodo(f.data == FiltroClientes::Data::Cadastro ? QStringLiteral("datacad") : QStringLiteral("dataalt"),
                 QStringLiteral("data"), f.de, f.ate)
        .ordenado(ordens, f.ordem);
}

db::Consulta relatorio_aniversariantes(const FiltroAniversariantes& f)
{
    static const char* const ordens[] = {" order by empresa, razao", " order by cod", " order by razao", " order by fantasia",
                                         " order by datanasc"};
    return ComandoRelatorio(QString::fromLatin1(colunasClientes) + QStringLiteral(" where extract(month from datanasc) = :mes"))
        .liga(QStringLiteral("mes"), f.mes)
        .empresas(QStringLiteral("empresa"), f.empresas)
        .igual(QStringLiteral("bloqueado"), QStringLiteral("status"), f.status)
        .ordenado(ordens, f.ordem);
}

db::Consulta relatorio_clientes_venda(const FiltroClientesVenda& f)
{
    const QDate hoje = f.hoje.isValid() ? f.hoje : QDate::currentDate();
    if (f.compraram) {
        // a sale whose client code has no client row still gives a row, with empty client columns
        static const char* const ordens[] = {" order by c.empresa, c.razao", " order by c.cod", " order by c.razao",
                                             " order by c.fantasia", " order by c.cidade", " order by c.uf"};
        ComandoRelatorio c(QStringLiteral("select c.idcliente, c.cod, c.empresa, c.razao, c.fantasia, c.cnpjcpf, c.cidade, c.uf,"
                                          " max(v.datavenda) ultimavenda from clientes c right join vendas v"
                                          " on v.idcliente = c.cod and v.empresa = c.empresa where v.datavenda between :d1 and :d2"));
        c.liga(QStringLiteral("d1"), hoje.addDays(-f.dias))
            .liga(QStringLiteral("d2"), hoje)
            .empresas(QStringLiteral("c.empresa"), f.empresas)
            .igual(QStringLiteral("c.bloqueado"), QStringLiteral("status"), f.status)
            .igual(QStringLiteral("c.uf"), QStringLiteral("uf"), f.uf)
            .contem(QStringLiteral("c.cidade"), QStringLiteral("cidade"), f.cidade)
            .igual(QStringLiteral("c.idvendedor"), QStringLiteral("idvendedor"), f.vendedor);
        db::Consulta r = c.consulta();
        r.sql += QStringLiteral(" group by c.idcliente, c.cod, c.empresa, c.razao, c.fantasia, c.cnpjcpf, c.cidade, c.uf")
                 + clausula_ordem(ordens, f.ordem);
        return r;
    }
    // The clients of the filter, in no order and with no latest sale yet: clientes_venda looks
    // their latest sale up, leaves out those within the window and orders the rest.
    return ComandoRelatorio(QStringLiteral("select c.idcliente, c.empresa, c.cod, c.razao, c.fantasia, c.cnpjcpf, c.cidade, c.uf,"
                                           " c.bloqueado, c.idvendedor, cast(null as date) ultimavenda"
                                           " from clientes c where c.idcliente is not null"))
        .empresas(QStringLiteral("c.empresa"), f.empresas)
        .igual(QStringLiteral("c.bloqueado"), QStringLiteral("status"), f.status)
        .igual(QStringLiteral("c.uf"), QStringLiteral("uf"), f.uf)
        .contem(QStringLiteral("c.cidade"), QStringLiteral("cidade"), f.cidade)
        .consulta();
}

namespace {

struct ChaveCliente
{
    int empresa;
    QString cod; // trailing blanks aside, as the engine compares codes
    bool operator==(const ChaveCliente& o) const { return empresa == o.empresa && cod == o.cod; }
};
size_t qHash(const ChaveCliente& c, size_t seed = 0) { return qHashMulti(seed, c.empresa, c.cod); }

// Two codes of printable ASCII alone are equal in the database's collation exactly when their
// characters are: none of them is ignorable there, and each weighs apart, case included. Any
// other code may equal a different text (an ignorable control character, another form of an
// accented letter), so it is compared by the collation.
bool comparavel_por_caracteres(const QString& cod)
{
    return std::all_of(cod.cbegin(), cod.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

// What the kept rows say of a client's latest sale: the greatest valid and invalidated dates.
struct Mantida
{
    QDate valida, invalidada;
    void junta(const QDate& d, bool invalida)
    {
        QDate& m = invalida ? invalidada : valida;
        if (!m.isValid() || d > m)
            m = d;
    }
    void junta(const Mantida& o)
    {
        if (o.valida.isValid())
            junta(o.valida, false);
        if (o.invalidada.isValid())
            junta(o.invalidada, true);
    }
};

struct Mantidas
{
    QHash<ChaveCliente, Mantida> porCodigo; // codes comparable by their characters
    std::vector<std::pair<ChaveCliente, Mantida>> outros;
};

// The kept rows of the companies; `proprias`: only those the reading transaction itself wrote.
db::Consulta consulta_mantidas(const QList<int>& empresas, bool proprias)
{
    QString sql = QStringLiteral("select empresa, idcliente, datavenda, invalida from ultimasvendas where empresa is not null");
    if (proprias)
        sql += QStringLiteral(" and rdb$record_version = current_transaction");
    return ComandoRelatorio(sql).empresas(QStringLiteral("empresa"), empresas).consulta();
}

void le_mantidas(db::Query& q, const db::Consulta& c, Mantidas& m)
{
    q.setSql(c.sql);
    for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
        q.bind(it.key(), it.value());
    for (q.open(); !q.eof(); q.next()) {
        ChaveCliente chave{q.value(0).toInt(), sem_brancos_finais(q.value(1).toString())};
        const QDate d = q.value(2).toDate();
        const bool invalida = q.value(3).toInt() != 0;
        if (comparavel_por_caracteres(chave.cod)) {
            m.porCodigo[chave].junta(d, invalida);
            continue;
        }
        auto it = std::find_if(m.outros.begin(), m.outros.end(), [&](const auto& o) { return o.first == chave; });
        if (it == m.outros.end())
            it = m.outros.insert(m.outros.end(), {std::move(chave), Mantida{}});
        it->second.junta(d, invalida);
    }
}

// What the kept rows say of one client; nothing when its code is compared by the collation.
std::optional<Mantida> mantida(const Mantidas& m, const ChaveCliente& cliente)
{
    if (!comparavel_por_caracteres(cliente.cod))
        return std::nullopt;
    Mantida r = m.porCodigo.value(cliente);
    for (const auto& [chave, v] : m.outros)
        if (chave.empresa == cliente.empresa && compara_como_banco(chave.cod, cliente.cod) == 0)
            r.junta(v);
    return r;
}

// The committed kept rows, read on a connection and a thread of their own while the report's
// connection reads the clients: the clients' rows are wide, and each read is about half the
// report. Empty when no connection could be had.
std::optional<Mantidas> mantidas_a_parte(const db::ConnectParams& conexao, const db::Consulta& c)
{
    try {
        db::Database db;
        db.connect(conexao);
        Mantidas m;
        {
            db::Transaction t(db, db::Transaction::Leitura::Somente);
            db::Query q(db, t);
            le_mantidas(q, c, m);
        }
        return m;
    } catch (const db::Error&) {
        return std::nullopt;
    }
}

} // namespace

std::vector<QVariantList> clientes_venda(db::Query& q, const FiltroClientesVenda& f)
{
    if (f.compraram) {
        if (!q.isOpen())
            q.open();
        return q.fetchAll();
    }
    db::Database& db = q.database();
    const db::Consulta todas = consulta_mantidas(f.empresas, false);
    db::ConnectParams conexao = db.params();
    conexao.cachePages = 0; // a server that gives each attachment a cache of its own keeps its default for this short read
    auto aParte = std::async(std::launch::async, [conexao, &todas] { return mantidas_a_parte(conexao, todas); });
    if (!q.isOpen())
        q.open();
    const QStringList& colunas = q.columns();
    std::vector<QVariantList> linhas = q.fetchAll();
    std::optional<Mantidas> mantidas = aParte.get();
    {
        // What this connection's own transaction wrote is seen here alone. The orders' trigger
        // notes the number of a transaction that wrote kept rows.
        db::Query k(db, q.transaction());
        if (!mantidas) {
            le_mantidas(k, todas, mantidas.emplace());
        } else {
            k.setSql(QStringLiteral("select 1 from rdb$database"
                                    " where rdb$get_context('USER_TRANSACTION', 'ULTIMASVENDAS') = current_transaction"));
            k.open();
            const bool escreveu = !k.eof();
            k.close();
            if (escreveu)
                le_mantidas(k, consulta_mantidas(f.empresas, true), *mantidas);
        }
    }

    auto c = [&](const char* nome) { return int(colunas.indexOf(QString::fromLatin1(nome))); };
    const int empresa = c("EMPRESA"), cod = c("COD"), ultima = c("ULTIMAVENDA");
    const QDate hoje = f.hoje.isValid() ? f.hoje : QDate::currentDate();
    const QDate de = hoje.addDays(-f.dias);
    // a client whose latest sale may have gone (deleted or moved), or whose code the collation
    // compares, is looked up in the orders
    db::Query pedidos(db, q.transaction());
    pedidos.setSql(QStringLiteral("select max(datavenda) from vendas where empresa = :e and idcliente = :c"));
    size_t fica = 0;
    for (size_t i = 0; i < linhas.size(); ++i) {
        QVariantList& l = linhas[i];
        QDate d;
        // a client without company or code matches no sale
        const bool semChave = l.value(empresa).isNull() || l.value(cod).isNull();
        const std::optional<Mantida> m =
            semChave ? Mantida{} : mantida(*mantidas, {l.value(empresa).toInt(), sem_brancos_finais(l.value(cod).toString())});
        if (m && m->valida.isValid() && (!m->invalidada.isValid() || m->valida > m->invalidada))
            d = m->valida;
        else if (!m || m->invalidada.isValid()) {
            pedidos.bind(QStringLiteral("e"), l.value(empresa)).bind(QStringLiteral("c"), l.value(cod));
            pedidos.open();
            d = pedidos.value(0).toDate();
            pedidos.close();
        }
        if (d.isValid() && d >= de && d <= hoje)
            continue;
        l[ultima] = d.isValid() ? QVariant(d) : QVariant();
        if (fica != i)
            linhas[fica] = std::move(l);
        ++fica;
    }
    linhas.resize(fica);
    auto o = [&](const char* nome) { return ColunaOrdem{c(nome)}; };
    switch (std::clamp(f.ordem, 0, 5)) {
    case 0: ordena_como_banco(linhas, {o("EMPRESA"), o("RAZAO")}); break;
    case 1: ordena_como_banco(linhas, {o("COD")}); break;
    case 2: ordena_como_banco(linhas, {o("RAZAO")}); break;
    case 3: ordena_como_banco(linhas, {o("FANTASIA")}); break;
    case 4: ordena_como_banco(linhas, {o("CIDADE")}); break;
    default: ordena_como_banco(linhas, {o("UF")}); break;
    }
    return linhas;
}

QString titulo_dias(QString titulo, int dias)
{
    return titulo.replace(QStringLiteral("[x]"), QString::number(dias), Qt::CaseInsensitive);
}

db::Consulta relatorio_contratos(const FiltroContratos& f)
{
    static const char* const ordens[] = {" order by empresa, razao", " order by numero",     " order by descritivo", " order by valor",
                                         " order by diavencto",      " order by datainicio", " order by datavencto"};
    return ComandoRelatorio(QStringLiteral("select * from viclicontr where numero is not null"))
        .empresas(QStringLiteral("empresa"), f.empresas)
        .igual(QStringLiteral("status"), QStringLiteral("status"), f.status)
        .periodo(QStringLiteral("datavencto"), QStringLiteral("vencto"), f.de, f.ate)
        .ordenado(ordens, f.ordem);
}

db::Consulta relatorio_fornecedores(const FiltroFornecedores& f)
{
    static const char* const ordens[] = {" order by empresa, razao", " order by cod", " order by razao", " order by fantasia",
                                         " order by cidade", " order by uf"};
    return ComandoRelatorio(QStringLiteral("select idfornecedor, empresa, cod, razao, fantasia, cnpjcpf, cidade, uf, fone1"
                                           " from fornecedores where idfornecedor is not null"))
        .empresas(QStringLiteral("empresa"), f.empresas)
        .igual(QStringLiteral("status"), QStringLiteral("status"), f.status)
        .igual(QStringLiteral("uf"), QStringLiteral("uf"), f.uf)
        .contem(QStringLiteral("cidade"), QStringLiteral("cidade"), f.cidade)
        .ordenado(ordens, f.ordem);
}
