/*
 * Builds, loads, totals, locks and saves a service order: one header record, four grids of lines,
 * and the history and stock movement that go with a save. carrega_os or nova_os fills a Documento,
 * the helpers change its header and lines in memory, and grava_os writes it in one unit of work.
 * Grids are indexed by the value of Grade, 0 to 3: products, services, outsourced services, hours.
 * The status last read or saved stays in situacaoAtual, and comparing it with the header decides
 * whether a history row is due. Header sums go through documentos::Totais, so discount, surcharge,
 * travel, parts and services are added by the same rules everywhere. The remaining functions are
 * look-ups by company, plus the reader that hands an order over to other documents.
 */
#include "service_orders/os/ordens.h"

#include "core/config.h"
#include "core/documentos/linhas.h"
#include "core/numeracao.h"
#include "service_orders/os/linhas_os.h"
#include "platform/db/Consulta.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "platform/money/Dinheiro.h"

#include <QRegularExpression>
#include <stdexcept>

namespace os {

namespace {

QString cfg(const QString& nome) { return config::coluna(nome); }
// True for exactly "S"; an empty setting or any other text counts as off.
bool cfgS(const char* nome) { return cfg(QString::fromLatin1(nome)) == u"S"; }

using documentos::coluna;
using documentos::decimal;

// Keys are upper-cased because linha_os and the look-ups in `extras` ("HORATOT", "IDORDEM") use
// upper-case names and a QVariantMap is case-sensitive.
QVariantMap linha_de(const db::Query& q)
{
    QVariantMap m;
    for (int i = 0; i < q.columnCount(); ++i)
        m.insert(q.columns().at(i).toUpper(), q.value(i));
    return m;
}

// The columns the editor writes on each kind of line (the others keep what they hold).
const QStringList& colunas(Grade g)
{
    // These lists build the SQL and drive the binding in grava_linha, so a name added here must be
    // a real column of the table and one that colunas_os returns. BAIXA and DATABAIXA exist on
    // products alone, the only grid whose lines leave stock.
    static const QStringList prod = {"IDORDEM", "EMPRESA", "NPROD", "DESCRICAO", "QTDE", "VALOR", "VALORTOTAL", "BAIXA",
                                     "DATABAIXA", "OBS"};
    static const QStringList serv = {"IDORDEM", "EMPRESA", "NSERVICO", "DESCRICAO", "QTDE", "VALOR", "VALORTOTAL", "OBS"};
    static const QStringList terc = {"IDORDEM", "EMPRESA", "CODFORNECEDOR", "FORNECEDOR", "NSERVICO", "DESCRICAO", "QTDE",
                                     "VALOR", "VALORTOTAL", "DATAENVIO", "DATARETORNO", "OBS"};
    // Hours keep their value and total under other names (VALORHORA, VALORTOT) and have neither
    // quantity nor item code.
    static const QStringList horas = {"IDORDEM", "EMPRESA", "DATA", "HORAINI", "HORAFIN", "HORATOT", "IDTECNICO", "TECNICO",
                                      "IDTECNICO2", "TECNICO2", "OBS", "VALORHORA", "VALORTOT", "TIPO"};
    switch (g) {
    case Grade::Produtos: return prod;
    case Grade::Servicos: return serv;
    case Grade::Terceirizados: return terc;
    case Grade::Horas: break;
    }
    return horas;
}

// Inserts or updates one line, depending on whether it already has an id. A new id is written back
// into `linha`, so the caller's copy is updated by the next save instead of being inserted twice.
void grava_linha(db::Database& db, Grade g, documentos::Linha& linha)
{
    const QString id = coluna_id(g);
    const QStringList& cols = colunas(g);
    QStringList sets, params;
    for (const QString& c : cols) {
        // Each parameter bears its column's name, giving for services "update OSSERV set IDORDEM =
        // :IDORDEM, ... where IDOSSERV = :id". No listed column is called ID, so :id stays free
        // for the key.
        sets << QStringLiteral("%1 = :%1").arg(c);
        params << u':' + c;
    }
    const bool nova = !linha.id.isValid() || linha.id.isNull();
    db::Query q(db, nova ? QStringLiteral("insert into %1 (%2, %3) values (:id, %4)").arg(tabela(g), id, cols.join(u','), params.join(u','))
                         : QStringLiteral("update %1 set %2 where %3 = :id").arg(tabela(g), sets.join(u','), id));
    // The generator follows the table's name: GEN_OSPROD_ID for OSPROD. A table added to tabela()
    // needs one named the same way.
    if (nova)
        linha.id = db::nextId(db, QStringLiteral("GEN_%1_ID").arg(tabela(g)));
    q.bind(QStringLiteral("id"), linha.id);
    // Taken from the line as it stands now: grava_os must have put IDORDEM and EMPRESA in `extras`
    // before this call.
    const QVariantMap l = colunas_os(g, linha);
    for (const QString& c : cols)
        q.bind(c, l.value(c));
    q.exec();
}

} // namespace

// Takes a snapshot of the settings. Callers pass it on, so one operation works with the same
// values from start to end.
ConfigOS config_os()
{
    ConfigOS c;
    c.multiNumeracao = cfg(QStringLiteral("MULTI_NUMOS")) == u"S";
    c.digitos = cfg(QStringLiteral("OS_QTDEDIGNORDEM"));
    c.padraoProtocolo = cfg(QStringLiteral("OS_PADRAOPROTOCOLO"));
    c.baixaManual = cfg(QStringLiteral("OS_BAIXAPROD_MANUAL")) == u"S";
    c.cpfObrigatorio = cfg(QStringLiteral("OS_CPF_OBRIGATORIO")) == u"S";
    c.situacaoCadastro = cfg(QStringLiteral("OS_SITUACAO_CAD"));
    c.situacaoConcluida = cfg(QStringLiteral("OS_SITUACAO_CONC"));
    c.prazoPadrao = cfg(QStringLiteral("OS_PRAZOPADRAO"));
    c.tabelaVenda = cfg(QStringLiteral("OS_TABELAVENDA"));
    c.tabelaServico = cfg(QStringLiteral("OS_TABELASERVICO"));
    c.planoConta = config::plano_conta_os();
    c.valorKm = config::valor_km_os();
    c.nomDesc = cfg(QStringLiteral("OS_NOMDESC"));
    c.nomSerie = cfg(QStringLiteral("OS_NOMSERIE"));
    c.concluiNaEdicao = cfgS("OS_PERM_CONCFAT");
    // This one and the hour control below are on unless the setting is "N", so an empty setting
    // leaves them on, the reverse of the "S" flags.
    c.abaTerceirizados = cfg(QStringLiteral("OS_ABA_TERCERIZADOS")) != u"N";
    c.controleHoras = cfg(QStringLiteral("OS_CONTROLEHORAS")) != u"N";
    // Kept as text and not as a flag, unlike the permissions after it.
    c.alteraConcluida = cfg(QStringLiteral("OS_PERM_ALTOSCONC"));
    c.alteraPrecoProduto = cfgS("OS_PERMALTPRECO");
    c.alteraPrecoServico = cfgS("OS_PERMALTPRECOS");
    c.produtoAvulso = cfgS("OS_PERMPRODAVULSO");
    c.servicoAvulso = cfgS("OS_PERMSERVAVULSO");
    c.acessorios = cfgS("OS_ACESSORIOS");
    c.alteraCadastro = cfgS("OS_PERM_ALTDATACAD");
    c.alteraPrazo = cfgS("OS_PERM_ALT_PRAZO");
    c.alteraProtocolo = cfgS("OS_PERM_ALTPROTOCOLO");
    c.destacaPrazo = cfgS("OS_PRAZO_DESTACA");
    return c;
}

// ---- numbering and protocol -----------------------------------------------------------------

QString formata_numero_os(qint64 numero, const QString& digitos)
{
    bool ok = false;
    const int largura = digitos.trimmed().toInt(&ok);
    const QString n = QString::number(numero);
    return ok && largura > 0 ? n.rightJustified(largura, u'0') : n;
}

// The highest number used so far, within one company or, with `multi`, across all of them. The
// number is stored as text, so the series compares it padded with zeros; otherwise "9" would rank
// above "10".
qint64 maior_numero_os(db::Database& db, int empresa, bool multi)
{
    // one sequence over every company reads the index of the number alone
    static const numeracao::Serie todas{QStringLiteral("ordemservico"), QStringLiteral("nordem"),
                                        QStringLiteral("lpad(nordem, 20, '0')"), QStringLiteral("A ordem de serviço de número")};
    static const numeracao::Serie daEmpresa{QStringLiteral("ordemservico"), QStringLiteral("nordem"),
                                            numeracao::chave_empresa(QStringLiteral("nordem")), todas.nome};
    return multi ? numeracao::maior(db, todas, QString()) : numeracao::maior(db, daEmpresa, numeracao::grupo_empresa(empresa));
}

// Gives the next number. The lock has to come before the highest number is read: two terminals
// reading first would both get the same one. grava_os calls it inside its unit of work, together
// with the insert that uses the number.
QString numera_os(db::Database& db, int empresa, const ConfigOS& cfg)
{
    if (cfg.multiNumeracao) {
        // every company, always in the same order, so two terminals never wait on each other
        db::Query q(db, QStringLiteral("select idempresa from empresa order by idempresa"));
        q.open();
        for (const db::Row& r : q.fetchAll())
            trava_numeracao(db, r.value(0).toInt());
    } else {
        trava_numeracao(db, empresa);
    }
    // With 122 as the highest and a width of 6, the answer is "000123".
    return formata_numero_os(maior_numero_os(db, empresa, cfg.multiNumeracao) + 1, cfg.digitos);
}

// Builds the protocol from the configured pattern. For order "000123" on 5 March 2024 at 14:07:
// the number itself, "050320241407", "202403051407" or "00012324". The dots in the setting's text
// do not reach the result, and an unknown or empty pattern keeps what the user typed.
QString protocolo_os(const QString& padrao, const QString& nordem, const QDateTime& agora, const QString& digitado)
{
    if (padrao == u"Número da OS")
        return nordem;
    if (padrao == u"DD.MM.AAAA.HH.MM")
        return agora.toString(QStringLiteral("ddMMyyyyHHmm"));
    if (padrao == u"AAAA.MM.DD.HH.MM")
        return agora.toString(QStringLiteral("yyyyMMddHHmm"));
    if (padrao == u"Número da OS+ANO")
        return nordem + agora.toString(QStringLiteral("yy"));
    return digitado;
}

// ---- totals ---------------------------------------------------------------------------------

Decimal total_os(const Valores& v)
{
    documentos::Totais t;
    t.prod = v.pecas;
    t.serv = v.servicos;
    t.frete = v.deslocamento;
    t.acr = v.acrescimo;
    t.desc = v.desconto;
    t.somatotal();
    return t.total;
}

// Percentage in, percentage and amount out, on parts plus services. Travel and surcharge are left
// at zero here. por_valor is the opposite direction.
Percentual por_percentual(const Decimal& pecas, const Decimal& servicos, const Decimal& percentual)
{
    documentos::Totais t;
    t.prod = pecas;
    t.serv = servicos;
    t.desconto_percentual(percentual, 100);
    return {t.descp, t.desc};
}

Percentual por_valor(const Decimal& pecas, const Decimal& servicos, const Decimal& valor)
{
    documentos::Totais t;
    t.prod = pecas;
    t.serv = servicos;
    t.desconto_valor(valor);
    return {t.descp, t.desc};
}

// Reads the header's figures into the kit's totals and adds them up. The stored VLTOTAL is not
// read but worked out again, which is why somatotal_os can use this to refresh it.
documentos::Totais totais_os(const db::Record& o)
{
    const auto v = [&](const char* c) { return decimal(o.value(QString::fromLatin1(c))); };
    documentos::Totais t;
    t.prod = v("VLPECAS");
    t.serv = v("VLSERVICOS");
    t.frete = v("VLDESLOCAMENTO");
    t.descp = v("VLDESCONTOPORC");
    t.desc = v("VLDESCONTO");
    t.acrp = v("VLACRESCIMOPORC");
    t.acr = v("VLACRESCIMO");
    t.somatotal();
    return t;
}

// Brings the two forms of a discount or surcharge into line after one was edited. `percentual`
// says which of them was typed and therefore rules; the other is derived from it. Both are written
// back, since the kit may adjust the typed one too.
void ajusta_os(db::Record& o, Ajuste a, bool percentual)
{
    documentos::Totais t = totais_os(o);
    if (a == Ajuste::Desconto) {
        percentual ? t.desconto_percentual(t.descp, 100) : t.desconto_valor(t.desc);
        o.setValue(QStringLiteral("VLDESCONTOPORC"), coluna(t.descp));
        o.setValue(QStringLiteral("VLDESCONTO"), coluna(t.desc));
    } else {
        percentual ? t.acrescimo_percentual(t.acrp, 100) : t.acrescimo_valor(t.acr);
        o.setValue(QStringLiteral("VLACRESCIMOPORC"), coluna(t.acrp));
        o.setValue(QStringLiteral("VLACRESCIMO"), coluna(t.acr));
    }
    // Either branch changes the total, so it is stored once for both.
    o.setValue(QStringLiteral("VLTOTAL"), coluna(t.total));
}

// No value means there is nothing to calculate, which a caller can tell apart from a calculated
// amount. 12 km at 1.50 gives 18.00.
std::optional<Decimal> deslocamento(const Decimal& km, const Decimal& valorKm)
{
    if (km.zero() || valorKm.zero())
        return std::nullopt;
    return km * valorKm;
}

// ---- hours ----------------------------------------------------------------------------------

std::optional<QString> le_hora(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,2}):([0-9]{2})$"));
    const QRegularExpressionMatch m = re.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt(), mi = m.captured(2).toInt();
    if (h > 23 || mi > 59)
        return std::nullopt;
    return QStringLiteral("%1:%2").arg(h, 2, 10, QChar(u'0')).arg(mi, 2, 10, QChar(u'0'));
}

// Reads the digits at positions 0-1 and 3-4, so "01:30" gives 90. The range is not checked, since
// this also reads durations; text in another shape throws std::invalid_argument.
int hora_para_minutos(const QString& texto)
{
    auto parte = [&](int de) {
        const QString p = texto.mid(de, 2);
        // QChar::isDigit accepts digits of other scripts as well, hence the limit to ASCII.
        if (p.size() != 2 || !p[0].isDigit() || !p[1].isDigit() || p[0].unicode() > 127 || p[1].unicode() > 127)
            throw std::invalid_argument(QStringLiteral("'%1' não é uma hora válida").arg(texto).toStdString());
        return p.toInt();
    };
    return parte(0) * 60 + parte(3);
}

// The inverse of hora_para_minutos for durations. Hours do not wrap at a day: 1500 minutes give
// "25:00". A negative count gives "00:00".
QString minutos_para_hora(int minutos)
{
    const int m = minutos < 0 ? 0 : minutos;
    return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QChar(u'0')).arg(m % 60, 2, 10, QChar(u'0'));
}

// Multiplies before dividing, so no rounded fraction of an hour enters the product: "01:45" at 80
// is 80 × 105 / 60 = 140. Only the first five characters count, so a time with seconds is
// accepted; an empty text throws.
Decimal valor_horas(const QString& horatot, const Decimal& valorHora)
{
    return valorHora * Decimal(hora_para_minutos(horatot.left(5))) / Decimal(60);
}

// Duration and value between two times of day. From "22:00" to "01:30" the difference is 90 - 1320
// = -1230, plus 1440 gives 210 minutes: "03:30", worth 210 at 60 an hour. Equal times mean zero,
// not a full day, and a longer span cannot be expressed.
TotalHora total_hora(const QString& inicio, const QString& fim, const Decimal& valorHora)
{
    int d = hora_para_minutos(fim.left(5)) - hora_para_minutos(inicio.left(5));
    if (d < 0)
        d += 24 * 60; // ends the next day
    TotalHora t;
    t.horatot = minutos_para_hora(d);
    t.valortot = valorHora * Decimal(d) / Decimal(60);
    return t;
}

// Adds up durations and values separately. A line without HORATOT adds no time, but its value
// still counts.
TotalHora soma_horas(const std::vector<documentos::Linha>& horas)
{
    int minutos = 0;
    Decimal valor;
    for (const documentos::Linha& l : horas) {
        const QString h = l.extras.value(QStringLiteral("HORATOT")).toString();
        if (!h.isEmpty())
            minutos += hora_para_minutos(h);
        valor += l.total;
    }
    return {minutos_para_hora(minutos), valor};
}

// ---- the document ---------------------------------------------------------------------------

QString tabela(Grade g)
{
    switch (g) {
    case Grade::Produtos: return QStringLiteral("OSPROD");
    case Grade::Servicos: return QStringLiteral("OSSERV");
    case Grade::Terceirizados: return QStringLiteral("OSSERVTERC");
    case Grade::Horas: break;
    }
    return QStringLiteral("OSHORAS");
}

// Each key column is "ID" plus the table's name, as in IDOSPROD.
QString coluna_id(Grade g) { return QStringLiteral("ID") + tabela(g); }

// Only the header record is set up here, with its table, key and generator; nova_os or carrega_os
// fills it.
Documento::Documento(db::Database& db) : banco(db)
{
    registro.emplace(db, QStringLiteral("ORDEMSERVICO"), QStringLiteral("IDORDEM"), QStringLiteral("GEN_ORDEMSERVICO_ID"));
}

// Writes the defaults of a new order into the header. Number and protocol are left for grava_os,
// so an order that is given up uses no number.
void nova_os(Documento& d, const ConfigOS& cfg, const Sessao& s, const FuncionarioUsuario& f)
{
    db::Record& o = d.ordem();
    const QDate hoje = s.agora.date();
    o.setValue(QStringLiteral("DATACADASTRO"), hoje);
    o.setValue(QStringLiteral("SITUACAO"), cfg.situacaoCadastro);
    // Text that is not a number reads as 0, which makes the order due today. "15" makes it due in
    // 15 days; a negative setting stores -1 and no due date at all.
    const int prazo = cfg.prazoPadrao.trimmed().toInt();
    if (prazo < 0) {
        o.setValue(QStringLiteral("DATAPENTREGADIAS"), -1);
    } else {
        o.setValue(QStringLiteral("DATAPENTREGADIAS"), prazo);
        o.setValue(QStringLiteral("DATAPENTREGA"), hoje.addDays(prazo));
    }
    o.setValue(QStringLiteral("TABELAPRECO"), cfg.tabelaVenda);
    o.setValue(QStringLiteral("TABELAPRECOS"), cfg.tabelaServico);
    o.setValue(QStringLiteral("IDPLANODECONTA"), cfg.planoConta);
    o.setValue(QStringLiteral("DATACAD"), hoje);
    o.setValue(QStringLiteral("USUARIOCAD"), s.login);
    // The user's employee may be technician, seller, both or neither, so the two roles are filled
    // independently.
    if (f.tecnico) {
        o.setValue(QStringLiteral("IDTECNICO"), f.id);
        o.setValue(QStringLiteral("TECNICO"), f.nome);
    }
    if (f.vendedor) {
        o.setValue(QStringLiteral("IDVENDEDOR"), f.id);
        o.setValue(QStringLiteral("VENDEDOR"), f.nome);
    }
    o.setValue(QStringLiteral("VLKM"), cfg.valorKm);
    o.setValue(QStringLiteral("PRIORIDADE"), QStringLiteral("Normal"));
    // Amounts start at zero and not null, so the header shows figures before the first line is
    // added.
    for (const char* c : {"VLPECAS", "VLSERVICOS", "VLDESLOCAMENTO", "VLDESCONTO", "VLACRESCIMO", "VLTOTAL", "VLSALDO"})
        o.setValue(QString::fromLatin1(c), 0.0);
    o.setValue(QStringLiteral("HORAINI"), s.agora.time().toString(QStringLiteral("HH:mm")));
    // No status has been stored yet; grava_os writes the first history row because the record is
    // new.
    d.situacaoAtual.clear();
}

// Fills in the user's employee on an order that lacks a technician or seller. A name already there
// is never replaced, and an order whose status equals `concluida` is left as it is.
void responsaveis_do_usuario(Documento& d, const QString& concluida, const FuncionarioUsuario& f)
{
    db::Record& o = d.ordem();
    if (!f.id.isValid() || f.id.isNull() || o.value(QStringLiteral("SITUACAO")).toString() == concluida)
        return;
    if (f.tecnico && o.value(QStringLiteral("TECNICO")).toString().isEmpty()) {
        o.setValue(QStringLiteral("IDTECNICO"), f.id);
        o.setValue(QStringLiteral("TECNICO"), f.nome);
    }
    if (f.vendedor && o.value(QStringLiteral("VENDEDOR")).toString().isEmpty()) {
        o.setValue(QStringLiteral("IDVENDEDOR"), f.id);
        o.setValue(QStringLiteral("VENDEDOR"), f.nome);
    }
}

// The inner join gives no row for a user not linked to an employee. The result is then empty, and
// its invalid id makes responsaveis_do_usuario do nothing.
FuncionarioUsuario funcionario_do_usuario(db::Database& db, int idusuario)
{
    db::Query q(db, QStringLiteral("select f.idfuncionario, f.nome, f.tecnico, f.vendedor from usuarios u"
                                   " inner join funcionarios f on f.idfuncionario = u.idfunc where u.idusuario = :id"));
    q.bind(QStringLiteral("id"), idusuario);
    q.open();
    if (q.eof())
        return {};
    return {q.value(0), q.value(1).toString(), q.value(2).toString() == u"Sim", q.value(3).toString() == u"Sim"};
}

// The header is loaded first, so when the order is not found the lines and pending lists of `d`
// stay as they were. On success everything pending in `d` is dropped.
bool carrega_os(Documento& d, const QVariant& idordem)
{
    if (!d.ordem().load(idordem))
        return false;
    for (int g = 0; g < 4; ++g) {
        // Ids come from a generator, so sorting by them brings the lines back in the order they
        // were first saved.
        db::Query q(d.banco, QStringLiteral("select * from %1 where idordem = :id order by %2").arg(tabela(Grade(g)), coluna_id(Grade(g))));
        q.bind(QStringLiteral("id"), idordem);
        d.linhas[g].clear();
        d.removidas[g].clear();
        for (q.open(); !q.eof(); q.next())
            d.linhas[g].push_back(linha_os(Grade(g), linha_de(q)));
    }
    d.marcasNovas.clear();
    d.aoGravar.clear();
    // The status as stored, against which grava_os compares the edited one.
    d.situacaoAtual = d.ordem().value(QStringLiteral("SITUACAO")).toString();
    return true;
}

namespace {
// Replaces the parts and services sums with those of the lines and works the total out again with
// the header's other amounts. It takes the record and lines separately so that grava_os can run it
// on its copies.
void soma_linhas(db::Record& o, const std::vector<documentos::Linha>& produtos, const std::vector<documentos::Linha>& servicos)
{
    documentos::Totais t = totais_os(o);
    t.prod = documentos::soma(produtos);
    t.serv = documentos::soma(servicos);
    t.somatotal();
    o.setValue(QStringLiteral("VLPECAS"), coluna(t.prod));
    o.setValue(QStringLiteral("VLSERVICOS"), coluna(t.serv));
    o.setValue(QStringLiteral("VLTOTAL"), coluna(t.total));
}
} // namespace

void soma_itens(Documento& d)
{
    soma_linhas(d.ordem(), d.produtos(), d.servicos());
}

void somatotal_os(db::Record& o)
{
    const documentos::Totais t = totais_os(o);
    o.setValue(QStringLiteral("VLTOTAL"), coluna(t.total));
}

// Marked for write-off, with a code and a quantity: the same three conditions as the query in
// baixa_estoque_manual. They must change together, or the lines in memory would show a different
// state from the stored ones.
bool sai_do_estoque(const documentos::Linha& l)
{
    return l.extras.value(QStringLiteral("BAIXA")).toString() == u"Sim" && !l.codigo.isEmpty() && !l.sem_qtde;
}

bool tem_baixa_manual(const Documento& d)
{
    for (const documentos::Linha& l : d.produtos())
        if (sai_do_estoque(l))
            return true;
    return false;
}

// ---- the row lock ---------------------------------------------------------------------------

TravaOS::TravaOS(db::Database& db, const QVariant& idordem) : db_(db), id_(idordem) {}

// A destructor is noexcept by default, so an exception leaving it would end the program; a failed
// rollback is swallowed instead.
TravaOS::~TravaOS()
{
    try {
        solta();
    } catch (...) {
    }
}

// Locks the order's row for as long as this object's own transaction stays open, apart from the
// transaction that saves. Calling it again while the lock is held does nothing. On failure it
// rolls back and rethrows, and travada_ stays false, so a later call can try again.
void TravaOS::trava()
{
    if (travada_)
        return;
    if (!tra_)
        tra_ = std::make_unique<db::Transaction>(db_);
    try {
        db::Query q(db_, *tra_);
        q.setSql(QStringLiteral("select idordem from ordemservico where idordem = :id with lock"));
        q.bind(QStringLiteral("id"), id_);
        q.open();
        // Closing the cursor does not release the row: the lock belongs to the transaction.
        q.close();
    } catch (...) {
        if (tra_->active())
            tra_->rollback();
        throw;
    }
    travada_ = true;
}

// Ending the transaction is what frees the row. A rollback loses nothing, since only the locking
// select runs on it here.
void TravaOS::solta()
{
    if (tra_ && tra_->active())
        tra_->rollback();
    travada_ = false;
}

// ---- the save -------------------------------------------------------------------------------

std::optional<MovimentoGravado> baixa_estoque_manual(db::Database& db, const QVariant& idordem, const Sessao& s,
                                                     std::vector<UnidadeSerie>* series)
{
    // lines without a quantity (a refused lot-controlled product) never leave stock
    db::Query q(db, QStringLiteral("select idosprod, nprod, descricao, qtde, valor, valortotal from osprod"
                                   " where idordem = :id and nprod <> '' and baixa = 'Sim' and qtde is not null"
                                   " order by idosprod"));
    // The lines are read from the table and not from the document, so they must be written before
    // this runs. Lines already "Baixado" are not selected, which keeps a second save from taking
    // them out again.
    q.bind(QStringLiteral("id"), idordem);
    q.open();
    const std::vector<db::Row> linhas = q.fetchAll();
    if (linhas.empty())
        return std::nullopt;
    db::Query o(db, QStringLiteral("select nordem, tecnico, empresa from ordemservico where idordem = :id"));
    o.bind(QStringLiteral("id"), idordem);
    o.open();

    Movimento m;
    // The order's own company comes first; the session's is used when the header has none.
    m.empresa = o.eof() || o.value(2).isNull() ? s.empresa : o.value(2).toInt();
    m.tipo = movimento::saida;
    m.historico = QStringLiteral("Ordem de Serviço");
    m.origem = OrigemMovimento::OrdemServico;
    m.idorigem = idordem;
    m.numeropedido = o.eof() ? QString() : o.value(0).toString();
    m.responsavel = o.eof() ? QString() : o.value(1).toString();
    m.data = s.agora.date();
    m.status = movimento::concluido;
    for (const db::Row& l : linhas)
        m.linhas.push_back({l[1].toString(), l[2].toString(), documentos::decimal(l[3]), documentos::decimal(l[4]), documentos::decimal(l[5]), {}});
    // the picker lists one row per unit: a line past its bound stops the whole save
    if (auto recusa = recusa_unidades_serie(db, m.empresa, m))
        throw db::Error(*recusa);
    // the picker lists the marked serial-controlled lines before they turn "Baixado"
    if (series)
        *series = unidades_serie(db, m.empresa, {FonteSeries::OrdemServico, idordem.toString(), true});
    // The movement is made before the lines change state. Should it throw, the marking below is
    // never reached and the lines remain "Sim".
    const MovimentoGravado g = gera_movimento_estoque(db, m);
    // One statement serves every line, with only the id changing between runs.
    db::Query marca(db, QStringLiteral("update osprod set baixa = 'Baixado', databaixa = :hoje where idosprod = :id"));
    for (const db::Row& l : linhas) {
        marca.bind(QStringLiteral("hoje"), s.agora.date()).bind(QStringLiteral("id"), l[0]);
        marca.exec();
    }
    return g;
}

// Appends a row and never changes earlier ones, so the order's successive statuses stay readable.
// It belongs inside the save's unit of work, so that a status and its history are stored together.
void grava_historico(db::Database& db, const QVariant& idordem, int empresa, const QString& situacao, const Sessao& s)
{
    db::Query q(db, QStringLiteral("insert into oshist (idoshist, empresa, idordem, situacao, data, hora, usuario)"
                                   " values (:id, :empresa, :idordem, :situacao, :data, :hora, :usuario)"));
    q.bind(QStringLiteral("id"), db::nextId(db, QStringLiteral("GEN_OSHIST_ID")))
        .bind(QStringLiteral("empresa"), empresa)
        .bind(QStringLiteral("idordem"), idordem)
        .bind(QStringLiteral("situacao"), situacao)
        .bind(QStringLiteral("data"), s.agora.date())
        .bind(QStringLiteral("hora"), s.agora.time().toString(QStringLiteral("HH:mm")))
        .bind(QStringLiteral("usuario"), s.login);
    q.exec();
}

std::vector<QVariantMap> historicos(db::Database& db, const QVariant& idordem)
{
    // Ascending id is the order in which the rows were recorded.
    db::Query q(db, QStringLiteral("select * from oshist where idordem = :id order by idoshist"));
    q.bind(QStringLiteral("id"), idordem);
    std::vector<QVariantMap> r;
    for (q.open(); !q.eof(); q.next())
        r.push_back(linha_de(q));
    return r;
}

// Writes the whole document: checks, copies, recalculated sums, then one unit of work. `d` is
// replaced only after the unit ends without an exception. On success a released lock is not taken
// again here; on failure it is retaken, since the user goes on editing.
Gravacao grava_os(db::Database& db, Documento& d, const ConfigOS& cfg, const Sessao& s, bool baixar, TravaOS* trava)
{
    if (const QString recusa = valida_os(d); !recusa.isEmpty())
        throw db::Error(recusa);
    // the setting binds every save, not only the editor's
    if (cfg.cpfObrigatorio && falta_cpf(db, s.empresa, d.ordem().value(QStringLiteral("IDCLIENTE")).toString()))
        throw db::Error(QStringLiteral("Obrigatório o preechimento do CPF/CNPJ no cadastro do cliente."));
    // the save works on copies: a failure leaves the document as the user left it
    db::Record o = d.ordem();
    std::vector<documentos::Linha> linhas[4];
    for (int g = 0; g < 4; ++g)
        linhas[g] = d.linhas[g];
    // the figures the check passed are the ones written: each line's total from its quantity and
    // value, the header's sums from the lines, whatever the document carried
    for (int g = 0; g < 3; ++g)
        for (documentos::Linha& l : linhas[g])
            total_linha(l);
    soma_linhas(o, linhas[0], linhas[1]);
    // Hour lines are missing from the loop above because their total comes from times and hour
    // value, not from quantity × value. Their sum and that of the outsourced services are stored
    // for information, outside VLTOTAL.
    o.setValue(QStringLiteral("VLTERCERIZADO"), coluna(documentos::soma(linhas[2])));
    o.setValue(QStringLiteral("VLTOTHORAS"), coluna(documentos::soma(linhas[3])));
    // Read before the post, after which the record may no longer count as new; numbering and
    // history both depend on it.
    const bool nova = o.isNew();
    // the shared transaction updates the row the lock holds: it lets go for the save
    const bool travada = trava && trava->travada();
    if (travada)
        trava->solta();
    Gravacao r;
    try {
        db::emUnidade(db, [&] {
            if (nova) {
                // Numbered as late as possible, so the numbering lock is held only while the save
                // runs. An existing order keeps its number and protocol.
                const QString n = numera_os(db, s.empresa, cfg);
                o.setValue(QStringLiteral("NORDEM"), n);
                o.setValue(QStringLiteral("NPROTOCOLO"),
                           protocolo_os(cfg.padraoProtocolo, n, s.agora, o.value(QStringLiteral("NPROTOCOLO")).toString()));
            }
            o.setValue(QStringLiteral("DATAALT"), s.agora.date());
            o.setValue(QStringLiteral("USUARIOALT"), s.login);
            o.setValue(QStringLiteral("EMPRESA"), s.empresa);
            o.setPorRegra(QStringLiteral("VAR_OSWEB"), QStringLiteral("N"));
            // The lines, history and stock movement refer to this id, so the header goes first.
            const QVariant id = o.post();
            for (const QString& marca : d.marcasNovas) {
                db::Query q(db, QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa)"
                                               " values (:id, :descricao, 'MARC', :empresa)"));
                q.bind(QStringLiteral("id"), db::nextId(db, QStringLiteral("GEN_GRUPOFIN_ID")))
                    .bind(QStringLiteral("descricao"), marca)
                    .bind(QStringLiteral("empresa"), s.empresa);
                q.exec();
            }
            const QString situacao = o.value(QStringLiteral("SITUACAO")).toString();
            // An unchanged status adds no row, so saving repeatedly does not fill up the history.
            if (nova || d.situacaoAtual != situacao)
                grava_historico(db, id, s.empresa, situacao, s);
            for (int g = 0; g < 4; ++g) {
                for (const QVariant& rid : d.removidas[g])
                    db::execute(db, QStringLiteral("delete from %1 where %2 = :id").arg(tabela(Grade(g)), coluna_id(Grade(g))),
                                {{QStringLiteral("id"), rid}});
                for (documentos::Linha& l : linhas[g]) {
                    const QVariant lo = l.extras.value(QStringLiteral("IDORDEM"));
                    // A line added in the editor has no order yet and gets it here, together with
                    // the company. A loaded line keeps the ones it came with.
                    if (!lo.isValid() || lo.isNull() || lo.toInt() == 0) {
                        l.extras.insert(QStringLiteral("IDORDEM"), id);
                        l.extras.insert(QStringLiteral("EMPRESA"), s.empresa);
                    }
                    grava_linha(db, Grade(g), l);
                }
            }
            // Both are needed: the caller asks for the write-off and the setting allows the manual
            // mode. It comes after the loop because baixa_estoque_manual selects the lines from
            // the table.
            if (baixar && cfg.baixaManual) {
                r.movimento = baixa_estoque_manual(db, id, s, &r.series);
                if (r.movimento) {
                    for (documentos::Linha& l : linhas[0])
                        if (sai_do_estoque(l)) {
                            // Repeats in the copies what the update did in the table, so the
                            // document shows these lines as written off without being loaded
                            // again.
                            l.extras.insert(QStringLiteral("BAIXA"), QStringLiteral("Baixado"));
                            l.extras.insert(QStringLiteral("DATABAIXA"), s.agora.date());
                        }
                }
            }
            r.avisos.clear();
            // Work postponed until the save runs last, when the id, the number and the lines are
            // already written. A non-empty answer is a notice for the user and does not stop the
            // save; an exception does.
            for (const auto& f : d.aoGravar)
                if (const QString aviso = f(db, id, o.value(QStringLiteral("NORDEM")).toString()); !aviso.isEmpty())
                    r.avisos << aviso;
            r.idordem = id;
            r.nordem = o.value(QStringLiteral("NORDEM")).toString();
        });
    } catch (...) {
        if (travada) {
            // An inner try, so that failing to get the lock back does not hide the error that
            // stopped the save.
            try {
                trava->trava();
            } catch (...) {
                // another terminal took the row meanwhile: the editor stays without its lock
            }
        }
        throw;
    }
    // From here on the document matches what was saved. The pending lists are emptied so the next
    // save does not repeat deletions, new brands or postponed work.
    d.registro.emplace(o);
    for (int g = 0; g < 4; ++g) {
        d.linhas[g] = linhas[g];
        d.removidas[g].clear();
    }
    d.marcasNovas.clear();
    d.aoGravar.clear();
    d.situacaoAtual = d.ordem().value(QStringLiteral("SITUACAO")).toString();
    return r;
}

// ---- header look-ups ------------------------------------------------------------------------

std::optional<ClienteOS> cliente_por_codigo(db::Database& db, int empresa, const QString& codigo)
{
    // "like" with the typed text as it stands: its own % and _ act as wildcards
    db::Query q(db, QStringLiteral("select first 1 idcliente, cod, razao, contato from clientes where cod like ")
                        + db::searchParam(QStringLiteral("cod"))
                        + QStringLiteral(" and bloqueado <> 'Inativo' and empresa = :pempresa order by cod"));
    // The leading % matches the end of the code, so "12" finds "000012" without the zeros being
    // typed. It also matches "112"; the lowest code wins.
    q.bind(QStringLiteral("cod"), u'%' + codigo).bind(QStringLiteral("pempresa"), empresa);
    q.open();
    if (q.eof())
        return std::nullopt;
    return ClienteOS{q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

// An exact match, unlike cliente_por_codigo; 0 when there is no such client.
int id_cliente(db::Database& db, int empresa, const QString& codigo)
{
    return db::scalar(db, QStringLiteral("select first 1 idcliente from clientes where cod = :cod and empresa = :pempresa"),
                      {{QStringLiteral("cod"), codigo}, {QStringLiteral("pempresa"), empresa}})
        .toInt();
}

// A code with no client also answers true, as does a field of blanks. With the CPF setting on, an
// order without a registered client therefore cannot be saved.
bool falta_cpf(db::Database& db, int empresa, const QString& codigo)
{
    return db::scalar(db, QStringLiteral("select cnpjcpf from clientes where empresa = :pempresa and cod = ") + db::searchParam(QStringLiteral("cod")),
                      {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("cod"), codigo}})
        .toString()
        .trimmed()
        .isEmpty();
}

// Name of the employee with that id if he holds the role in this company, otherwise empty. Text
// that is not a number is answered without a query, as the id is bound as an integer.
QString funcionario(db::Database& db, int empresa, Papel papel, const QString& id)
{
    bool ok = false;
    const int n = id.trimmed().toInt(&ok);
    if (!ok)
        return {};
    return db::scalar(db, papel == Papel::Vendedor
                              ? QStringLiteral("select nome from funcionarios where empresa = :pempresa and vendedor = 'Sim' and idfuncionario = :id")
                              : QStringLiteral("select nome from funcionarios where empresa = :pempresa and tecnico = 'Sim' and idfuncionario = :id"),
                      {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("id"), n}})
        .toString();
}

// Compares with "like" and the typed text unescaped, so % and _ in it act as wildcards. Brands are
// the 'MARC' rows, the type grava_os gives to the new ones.
bool marca_existe(db::Database& db, int empresa, const QString& marca)
{
    return db::scalar(db, QStringLiteral("select first 1 descricao from grupofin where tipo in ('MARC') and descricao like ")
                              + db::searchParam(QStringLiteral("marca")) + QStringLiteral(" and empresa = :pempresa"),
                      {{QStringLiteral("marca"), marca}, {QStringLiteral("pempresa"), empresa}})
        .isValid();
}

// Another order of the company with the same serial number, the highest by number; empty when
// there is none. `nordem` is the order being edited, left out so that it does not find itself.
QString os_com_serie(db::Database& db, int empresa, const QString& serie, const QString& nordem)
{
    return db::scalar(db, QStringLiteral("select max(nordem) from ordemservico where empresa = :pempresa and nserie = ")
                              + db::searchParam(QStringLiteral("serie")) + QStringLiteral(" and nordem <> :nordem"),
                      {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("serie"), serie}, {QStringLiteral("nordem"), nordem}})
        .toString();
}

int conta_imagens(db::Database& db, const QVariant& idordem)
{
    return db::scalar(db, QStringLiteral("select count(idosimagens) from osimagens where idordem = :id"), {{QStringLiteral("id"), idordem}})
        .toInt();
}

// `tipo` selects which list is read from the shared table; 'MARC' gives the brands.
QStringList descricoes_grupofin(db::Database& db, int empresa, const QString& tipo)
{
    db::Query q(db, QStringLiteral("select descricao from grupofin where tipo = :tipo and empresa = :pempresa order by descricao"));
    q.bind(QStringLiteral("tipo"), tipo).bind(QStringLiteral("pempresa"), empresa);
    QStringList r;
    for (q.open(); !q.eof(); q.next())
        r << q.value(0).toString();
    return r;
}

QStringList nomes_situacoes(db::Database& db, int empresa)
{
    db::Query q(db, QStringLiteral("select situacao from ostipo where empresa = :pempresa order by situacao"));
    q.bind(QStringLiteral("pempresa"), empresa);
    QStringList r;
    for (q.open(); !q.eof(); q.next())
        r << q.value(0).toString();
    return r;
}

// Reads an order as the kit's transfer, for another document to take over. The answer holds one
// order at most, or nothing when none matches.
std::vector<documentos::Repasse> repasse(db::Database& db, int empresa, const QString& texto)
{
    const auto Q = [](const char* t) { return QString::fromUtf8(t); };
    const QString t = texto.trimmed();
    // Without this, a blank text would become the pattern "%" and bring the company's first order.
    if (t.isEmpty())
        return {};
    const auto achadas =
        db::le_linhas(db, Q("select first 1 empresa, idordem, nordem, tabelapreco, tabelaprecos, idplanodeconta, idcliente, nomecliente,"
                            " idvendedor, vendedor, idtecnico, tecnico, vldesconto, vldescontoporc, vlacrescimo, vlacrescimoporc,"
                            " vldeslocamento, vlpecas, vlservicos, vltotal from ordemservico where empresa = :e and nordem like :n escape '\\'"
                            " order by nordem"),
                      {{Q("e"), empresa}, {Q("n"), u'%' + db::likeEscape(t)}});
    // The typed text is escaped, so only the % put in front acts as a wildcard: "123" finds
    // "000123", and the lowest matching number is taken.
    if (achadas.empty())
        return {};
    const QVariantMap& o = achadas.front();
    const auto d = [&](const char* c) { return decimal(o.value(Q(c))); };
    documentos::Repasse r;
    r.numero = o.value(Q("NORDEM")).toString();
    r.empresa = o.value(Q("EMPRESA"));
    r.tabelapreco = o.value(Q("TABELAPRECO")).toString();
    r.tabelaprecos = o.value(Q("TABELAPRECOS")).toString();
    r.idplanoconta = o.value(Q("IDPLANODECONTA"));
    r.idcliente = o.value(Q("IDCLIENTE"));
    r.nomecli = o.value(Q("NOMECLIENTE")).toString();
    r.idvendedor = o.value(Q("IDVENDEDOR"));
    r.vendedor = o.value(Q("VENDEDOR")).toString();
    r.idtecnico = o.value(Q("IDTECNICO"));
    r.tecnico = o.value(Q("TECNICO")).toString();
    auto& tt = r.totais;
    tt.desc = d("VLDESCONTO");
    tt.descp = d("VLDESCONTOPORC");
    tt.acr = d("VLACRESCIMO");
    tt.acrp = d("VLACRESCIMOPORC");
    tt.frete = d("VLDESLOCAMENTO");
    tt.prod = d("VLPECAS");
    tt.serv = d("VLSERVICOS");
    // The header has no subtotal column, so it is added up here. The total is the stored one, so
    // the other document starts from the figure the order shows.
    tt.sub = tt.prod + tt.serv;
    tt.total = d("VLTOTAL");
    const QVariantHash par{{Q("e"), empresa}, {Q("id"), o.value(Q("IDORDEM"))}};
    // The left join keeps lines whose code is not in the product table; their purchase and cost
    // prices come back null.
    for (const QVariantMap& l : db::le_linhas(db, Q("select i.*, p.precocompra, p.precocusto from osprod i left join produtos p"
                                                    " on p.nprod = i.nprod and p.empresa = i.empresa"
                                                    " where i.empresa = :e and i.idordem = :id order by i.idosprod"),
                                              par))
        r.produtos.push_back(documentos::linha_repassada(l, "NPROD", "VALOR", true, false)); // parts carry no discount
    for (const QVariantMap& l : db::le_linhas(db, Q("select * from osserv where empresa = :e and idordem = :id order by idosserv"), par))
        r.servicos.push_back(documentos::linha_repassada(l, "NSERVICO", "VALOR", false));
    return {r};
}

// Makes `repasse` the kit's reader for service orders. It has to run before another document asks
// for one by that source.
void registra_repasse() { documentos::registra_leitor(documentos::Fonte::OrdemServico, &repasse); }

} // namespace os
