/*
 * Holds the rules and SQL of cartridge refills: search, numbering, saving, deletion, billing and
 * the printout. A new record is prepared with the opening status, and grava checks it and numbers
 * it inside the unit that inserts it. Billing goes through the early checks recusa and
 * recusa_conta and then lanca, which repeats them under a row lock before writing the receivable,
 * the cash movement and the refill's log together. The rows written by billing carry the refill's
 * id, which is how exclui finds and removes them.
 */
#include "service_orders/recargas/recargas.h"

#include "core/config.h"
#include "core/documentos/linhas.h"
#include "core/documentos/validacao.h"
#include "core/numeracao.h"
#include "finance/contasrec/contasrec.h"
#include "finance/contasrec/estorno.h"
#include "platform/db/Consulta.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "platform/report/Format.h"
#include "platform/report/Printout.h"
#include "service_orders/os/ordens.h"

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace recargas {

namespace {

// Reverses the text to match the reverse() of the search query: "123" becomes "321".
QString reverso(QString t)
{
    std::reverse(t.begin(), t.end());
    return t;
}

// A null date gives an empty text, so blank dates print as blank.
QString data_br(const QVariant& d) { return d.toDate().toString(u"dd/MM/yyyy"_s); }

} // namespace

ConfigRecarga config_recarga()
{
    ConfigRecarga c;
    c.statusInicial = config::coluna(u"RECA_STATUSINI"_s);
    c.statusFinal = config::coluna(u"RECA_STATUSFIN"_s);
    c.digitos = config::coluna(u"OS_QTDEDIGNORDEM"_s);
    c.contaPadrao = config::conta_padrao_fat();
    return c;
}

db::Record registro(db::Database& db) { return db::Record(db, u"RECARGAS"_s, u"IDRECARGA"_s, u"GEN_RECARGAS_ID"_s); }

// Clears the record first so nothing of an earlier load remains. The number is left out on
// purpose: it is assigned by grava, and a new refill that is abandoned uses none.
void prepara_nova(db::Record& r, const ConfigRecarga& cfg, const QDate& hoje)
{
    r.clear();
    r.setValue(u"DATACAD"_s, hoje);
    r.setValue(u"SITUACAO"_s, cfg.statusInicial);
}

// ---- search -------------------------------------------------------------------------------------

QStringList criterios() { return {u"por Nº de Recarga"_s, u"por Nº do Cartucho"_s, u"por Cliente"_s}; }
// The position is the date type tested by consulta: 0 applies no period, 1 the registration date,
// 2 the delivery date.
QStringList tipos_data() { return {u"Nenhum"_s, u"Cadastro"_s, u"Entrega"_s}; }

// Each condition is added together with its parameters, so the SQL and the parameter map stay in
// step. The company condition is fixed, and the others depend on the filter.
db::Consulta consulta(const Filtro& f)
{
    db::Consulta c;
    c.sql = u"select * from recargas where empresa = :pempresa"_s;
    c.parametros.insert(u"pempresa"_s, f.empresa);
    if (!f.situacao.isEmpty()) {
        c.sql += u" and situacao = "_s + db::searchParam(u"situacao"_s);
        c.parametros.insert(u"situacao"_s, f.situacao);
    }
    // A text of blanks only counts as no text and adds no condition.
    const QString t = f.texto.trimmed();
    if (!t.isEmpty()) {
        if (f.criterio == 0 || f.criterio == 1) {
            // the reversed-text index finds what ends with the text; LIKE decides
            const QString col = f.criterio == 0 ? u"nrecarga"_s : u"ncartucho"_s;
            c.sql += u" and reverse("_s + col + u") starting with "_s + db::searchParam(u"inverso"_s) + u" and "_s + col
                     + u" like "_s + db::searchParam(u"texto"_s) + u" escape '\\'"_s;
            // Both parameters come from the same text. For "45" the reversed value is "54" and the
            // pattern "%45": a number 00145 reads 54100 backwards, so it starts with "54" and also
            // passes the LIKE, while 00451 fails both.
            c.parametros.insert(u"inverso"_s, reverso(t));
            c.parametros.insert(u"texto"_s, u'%' + db::likeEscape(t));
        } else {
            // Every criterion other than 0 and 1 lands here and finds the text in the middle of
            // the name too. Both sides are in upper case, so the case typed does not matter.
            c.sql += u" and upper(nomecliente) like "_s + db::searchParam(u"texto"_s) + u" escape '\\'"_s;
            c.parametros.insert(u"texto"_s, u'%' + db::likeEscape(t.toUpper()) + u'%');
        }
    }
    // Any other type ignores the period. BETWEEN includes both end days, and a refill with no
    // delivery date never matches a delivery period.
    if (f.tipoData == 1 || f.tipoData == 2) {
        c.sql += (f.tipoData == 1 ? u" and datacad between :inicio and :fim"_s : u" and dataentrega between :inicio and :fim"_s);
        c.parametros.insert(u"inicio"_s, f.inicio);
        c.parametros.insert(u"fim"_s, f.fim);
    }
    return c;
}

QStringList lista(db::Database& db, int empresa, const QString& tipo) { return os::descricoes_grupofin(db, empresa, tipo); }

// ---- numbering and save -------------------------------------------------------------------------

qint64 maior_numero(db::Database& db, int empresa)
{
    // Built on the first call and reused, as nothing in it depends on the arguments. The company
    // enters through the group in the next line, which gives each company its own sequence.
    static const numeracao::Serie serie{u"recargas"_s, u"nrecarga"_s, numeracao::chave_empresa(u"nrecarga"_s), u"A recarga de número"_s};
    return numeracao::maior(db, serie, numeracao::grupo_empresa(empresa));
}

// The lock has to come before the read: without it two terminals could both see 41 as the highest
// number and both hand out 42. Call it inside the unit that also inserts the row, as grava does,
// so that the number is taken and stored in one go.
QString numera(db::Database& db, int empresa, const QString& digitos)
{
    trava_numeracao(db, empresa);
    return os::formata_numero_os(maior_numero(db, empresa) + 1, digitos);
}

// Returns an empty text when the record may be saved, else the reasons for refusal.
QString valida(db::Database& db, const db::Record& r)
{
    documentos::Validacao v;
    v.numero(r.value(u"VALOR"_s), u"Valor Total"_s);
    // Only changed columns have their text checked, so an old value that is not being written
    // cannot block the save of another field.
    QVariantMap escritos; // what the save writes
    for (const QString& c : r.changedColumns())
        escritos.insert(c, r.value(c));
    return v.data(r.value(u"DATACAD"_s), u"Data de Cadastro"_s)
        .data(r.value(u"DATAENTREGA"_s), u"Entregue"_s)
        .textos(db, u"RECARGAS"_s, escritos)
        .texto();
}

// Validation comes first, so a refused record takes no numbering lock and opens no unit.
void grava(db::Database& db, db::Record& r, int empresa, const ConfigRecarga& cfg)
{
    if (const QString recusa = valida(db, r); !recusa.isEmpty())
        throw db::Error(recusa);
    db::emUnidade(db, [&] {
        // An existing refill keeps its number. If the post fails, the number was never stored, so
        // the next save works it out again from the highest saved one.
        if (r.isNew())
            r.setValue(u"NRECARGA"_s, numera(db, empresa, cfg.digitos));
        r.setValue(u"EMPRESA"_s, empresa);
        r.post();
    });
}

// Runs as one unit, so a refusal thrown at any step leaves the refill and its financial rows as
// they were. The lock comes first to keep the debt from changing between the checks and the
// deletes.
void exclui(db::Database& db, int idrecarga)
{
    db::emUnidade(db, [&] {
        const QVariantHash p{{u"id"_s, idrecarga}};
        estorno::trava_documento(db, estorno::Lado::Receber, u"IDRECARGA"_s, idrecarga);
        // a renegotiation holding the refill's debt refuses before anything is written
        if (const auto r = recusa_reparcelada(db, OrigemFaturamento::Recarga, idrecarga,
                                              u"excluir a recarga "_s + db::scalar(db, u"select nrecarga from recargas where idrecarga = :id"_s, p).toString()))
            throw *r;
        // Has to run while the receivables and cash movements still exist, since it works back
        // from them to the balances. A non-empty answer is a refusal.
        if (const QString recusa = estorno::desfaz_saldos_documento(db, estorno::Lado::Receber, u"IDRECARGA"_s, idrecarga); !recusa.isEmpty())
            throw db::Error(recusa);
        // Goes from the dependent rows up: the cash movements point to receivables through
        // idcontarec, and both point to the refill.
        db::execute(db, u"delete from icontas where idrecarga = :id"_s, p);
        db::execute(db, u"delete from contasrec where idrecarga = :id"_s, p);
        db::execute(db, u"delete from recargas where idrecarga = :id"_s, p);
    });
}

QVariantMap le(db::Database& db, const QVariant& idrecarga) { return db::le_por_chave(db, u"RECARGAS"_s, u"IDRECARGA"_s, idrecarga); }

// ---- lookups and history ------------------------------------------------------------------------

int refills_do_cartucho(db::Database& db, int empresa, const QString& ncartucho)
{
    // Compares the whole number, unlike the search, which accepts an ending. "45" does not count a
    // refill of cartridge 00145.
    return db::scalar(db, u"select count(idrecarga) from recargas where empresa = :pempresa and ncartucho = "_s + db::searchParam(u"n"_s),
                      {{u"pempresa"_s, empresa}, {u"n"_s, ncartucho}})
        .toInt();
}

// Uses the same condition as refills_do_cartucho, so the button that count enables opens a list
// with rows. The columns selected are the ones the history grid shows.
std::vector<QVariantMap> historico(db::Database& db, int empresa, const QString& ncartucho)
{
    return db::le_linhas(db,
                         u"select nrecarga, situacao, datacad, dataentrega, valor from recargas where empresa = :pempresa and ncartucho = "_s
                             + db::searchParam(u"n"_s) + u" order by nrecarga"_s,
                         {{u"pempresa"_s, empresa}, {u"n"_s, ncartucho}});
}

// ---- billing ------------------------------------------------------------------------------------

QString moeda(money::Centavos v) { return report::formatNumber(v.reais(), u"R$ #,##0.00"_s); }

// A missing or null value becomes zero cents, which recusa treats as nothing to bill.
money::Centavos valor(const QVariantMap& r)
{
    const QVariant v = r.value(u"VALOR"_s);
    return v.isNull() ? money::Centavos() : documentos::decimal(v).centavos();
}

// One log line, ending in CR LF so that successive billings stack up under each other. recusa
// measures this same text before lanca appends it; a change of wording therefore changes the size
// check along with it.
QString linha_historico(const Faturamento& f, money::Centavos v)
{
    if (f.forma == Forma::Prazo)
        return u" * [à Receber]: "_s + moeda(v) + u" / Vencto: "_s + data_br(f.vencimento) + u" - Data: "_s + data_br(f.hoje) + u"\r\n"_s;
    return u" * [à Vista]: "_s + moeda(v) + u" - Data: "_s + data_br(f.hoje) + u"\r\n"_s;
}

// An empty optional lets the billing go on, an empty text stops it silently, and any other text is
// the message. The value is tested first, so a refill of no value is never asked for an account or
// a due date.
std::optional<QString> recusa(const Faturamento& f, const QVariantMap& r)
{
    const money::Centavos v = valor(r);
    if (v == money::Centavos())
        return QString(); // a refill of no value bills nothing, silently
    // An id of 0 counts as no account, the same as a null or invalid one.
    if (!f.idplanoconta.isValid() || f.idplanoconta.isNull() || f.idplanoconta.toInt() == 0)
        return u"Plano de conta de preenchimento obrigatório!"_s;
    if (f.forma == Forma::Prazo && !f.vencimento.isValid())
        return u"Informe a data de vencimento para faturar à prazo."_s;
    // Measures the log with the new line already added, so a billing is refused instead of writing
    // a log that is too long. A log that would end at exactly kTamanhoHistorico characters still
    // passes.
    if (r.value(u"HISTORICOLANCA"_s).toString().size() + linha_historico(f, v).size() > kTamanhoHistorico)
        return u"O histórico de faturamento desta recarga atingiu o tamanho máximo (%1 caracteres). Nada foi faturado."_s.arg(kTamanhoHistorico);
    return std::nullopt;
}

QString pergunta(const Faturamento& f, const QVariantMap& r)
{
    return u"Faturar o valor de "_s + moeda(valor(r))
           + (f.forma == Forma::Prazo ? u" desta recarga no contas a receber."_s : u" desta recarga no caixa."_s) + u"\nPlano de conta: "_s
           + f.plano + u"\nDeseja continuar?"_s;
}

namespace {

// The cash row goes to the settings' account, else account 1: one that is gone would count it nowhere.
ContaPadrao conta_caixa(db::Database& db, const Faturamento& f, const ConfigRecarga& cfg)
{
    // Billing on credit touches no cash account, so it gets an empty result with no refusal.
    return f.forma == Forma::Vista ? conta_padrao(db, u"Dinheiro"_s, cfg.contaPadrao) : ContaPadrao{};
}

// The receivable, the movement (cash) and the refill's status and log, all or nothing.
int lanca(db::Database& db, const Faturamento& f, const ConfigRecarga& cfg)
{
    // Returns the id of the receivable from inside the unit. Any exception before that undoes all
    // the writes.
    return db::emUnidade(db, [&] {
        // under its lock: another terminal's billing committed meanwhile is in the log this one
        // adds to and in the log's size check
        const std::vector<QVariantMap> lida = db::le_linhas(db, u"select * from recargas where idrecarga = :id with lock"_s,
                                                            {{u"id"_s, f.idrecarga}});
        // The row may have been deleted since the dialog read it, in which case the lock query
        // returns nothing.
        const QVariantMap r = lida.empty() ? QVariantMap() : lida.front();
        if (r.isEmpty())
            throw db::Error(u"Registro não localizado!"_s);
        // The same rules as in the dialog, now on the locked row. The silent refusal gets a text
        // here because an exception needs something to say.
        if (const auto motivo = recusa(f, r))
            throw db::Error(motivo->isEmpty() ? u"Recarga sem valor."_s : *motivo);
        const money::Centavos v = valor(r);
        const bool vista = f.forma == Forma::Vista;
        const ContaPadrao conta = conta_caixa(db, f, cfg);
        if (!conta.recusa.isEmpty())
            throw db::Error(conta.recusa);
        const QString nome = u"Recarga de Cartucho "_s + r.value(u"NRECARGA"_s).toString();
        // Drawn before the insert because the cash movement stores it too and the caller gets it
        // back.
        const int idcontarec = int(db::nextId(db, u"GEN_CONTASREC_ID"_s));
        // A receivable is written for both forms. A cash billing of 50 is stored as already
        // received, with due and payment dates of today and 50 in valorpag; on credit the same 50
        // stays open, with the chosen due date and with payment date and paid value null.
        db::execute(db,
                    u"insert into contasrec (idcontarec, nomeconta, parcela, situacao, ndoc, datacad, datavencto, datapag, valor, valorpag,"
                    " idcliente, cliente, empresa, idplanoconta, grupo, centrocusto, especie, anexos, idcrediario, idrecarga)"
                    " values (:id, :nome, '01/01', :situacao, :ndoc, :hoje, :vencto, :datapag, :valor, :valorpag, :idcliente, :cliente,"
                    " :empresa, :idplano, :grupo, '', :especie, 'Não', 0, :idrecarga)"_s,
                    {{u"id"_s, idcontarec},
                     {u"nome"_s, nome},
                     {u"situacao"_s, vista ? u"Recebida"_s : u"a Receber"_s},
                     {u"ndoc"_s, r.value(u"NRECARGA"_s)},
                     {u"hoje"_s, f.hoje},
                     {u"vencto"_s, vista ? f.hoje : f.vencimento},
                     {u"datapag"_s, vista ? QVariant(f.hoje) : QVariant()},
                     {u"valor"_s, v.reais()},
                     {u"valorpag"_s, vista ? QVariant(v.reais()) : QVariant()},
                     {u"idcliente"_s, r.value(u"IDCLIENTE"_s)},
                     {u"cliente"_s, r.value(u"NOMECLIENTE"_s).toString().left(150)}, // the receivable keeps 150
                     {u"empresa"_s, r.value(u"EMPRESA"_s)},
                     {u"idplano"_s, f.idplanoconta},
                     {u"grupo"_s, f.plano},
                     {u"especie"_s, vista ? u"Dinheiro"_s : QString()},
                     {u"idrecarga"_s, f.idrecarga}});
        // Only cash produces a movement. It carries both the receivable's id and the refill's id,
        // the latter being what exclui deletes by.
        if (vista)
            db::execute(db,
                        u"insert into icontas (idiconta, idconta, data, descricao, idplanoconta, grupo, valor, idcontarec, cliforne,"
                        " formapagto, idrecarga, usuario, associada)"
                        " values (:id, :conta, :hoje, :nome, :idplano, :grupo, :valor, :idcontarec, :cliforne, 'Dinheiro', :idrecarga,"
                        " :usuario, 1)"_s,
                        {{u"id"_s, db::nextId(db, u"GEN_ICONTAS_ID"_s)},
                         {u"conta"_s, conta.conta},
                         {u"hoje"_s, f.hoje},
                         {u"nome"_s, nome},
                         {u"idplano"_s, f.idplanoconta},
                         {u"grupo"_s, f.plano},
                         {u"valor"_s, v.reais()},
                         {u"idcontarec"_s, idcontarec},
                         {u"cliforne"_s, (r.value(u"IDCLIENTE"_s).toString() + u" - "_s + r.value(u"NOMECLIENTE"_s).toString()).left(150)},
                         {u"idrecarga"_s, f.idrecarga},
                         {u"usuario"_s, f.login}});
        // The new line is added to the log read under the lock, not to the copy in the dialog, so
        // a line written by another terminal meanwhile is kept.
        db::execute(db, u"update recargas set situacao = :situacao, historicolanca = :historico where idrecarga = :id"_s,
                    {{u"situacao"_s, cfg.statusFinal},
                     {u"historico"_s, r.value(u"HISTORICOLANCA"_s).toString() + linha_historico(f, v)},
                     {u"id"_s, f.idrecarga}});
        return idcontarec;
    });
}

} // namespace

// Lets the dialog learn of an account refusal without writing anything. It is empty for billing on
// credit, and lanca tests the account again.
QString recusa_conta(db::Database& db, const Faturamento& f, const ConfigRecarga& cfg)
{
    return conta_caixa(db, f, cfg).recusa;
}

// Works on a copy with the form set to credit, so the function's name decides and not f.forma. The
// due date then becomes required in recusa.
int lanca_contas_receber(db::Database& db, const Faturamento& f, const ConfigRecarga& cfg)
{
    Faturamento p = f;
    p.forma = Forma::Prazo;
    return lanca(db, p, cfg);
}

// The counterpart for cash: the form is forced on a copy, and a due date left in f is ignored
// because lanca uses today.
int lanca_caixa(db::Database& db, const Faturamento& f, const ConfigRecarga& cfg)
{
    Faturamento v = f;
    v.forma = Forma::Vista;
    return lanca(db, v, cfg);
}

// ---- printout ------------------------------------------------------------------------------------

namespace {

// A phone cell: its type label, then ": " and the number when there is a number.
QString telefone(const QVariantMap& c, int n)
{
    // For n = 1 this reads FONE1TIPO and the line below reads FONE1.
    const QString tipo = c.value(u"FONE%1TIPO"_s.arg(n)).toString();
    const QString numero = c.value(u"FONE%1"_s.arg(n)).toString();
    return numero.isEmpty() ? tipo : tipo + u": "_s + numero;
}

} // namespace

// A refill that no longer exists gives an empty printout. A missing client does not stop it: the
// client cells come out blank and the refill part is still filled.
report::Printout impressao(db::Database& db, int empresa, int idrecarga)
{
    report::Printout p;
    const QVariantMap r = le(db, idrecarga);
    if (r.isEmpty())
        return p;
    QVariantMap c;
    // The refill's IDCLIENTE holds the client's code, so the lookup goes by cod within the company
    // and not by the key of the client table. One row is enough.
    const auto clientes = db::le_linhas(db, u"select * from clientes where empresa = :pempresa and cod = "_s + db::searchParam(u"cod"_s),
                                        {{u"pempresa"_s, empresa}, {u"cod"_s, r.value(u"IDCLIENTE"_s).toString()}}, 1);
    if (!clientes.empty())
        c = clientes.front();
    auto s = [](const QVariantMap& m, const char* col) { return m.value(QString::fromLatin1(col)).toString(); };
    p.name = u"Recarga"_s;
    p.title = u"RECARGA DE CARTUCHO - Nº "_s + s(r, "NRECARGA");
    QString cliente = s(c, "RAZAO");
    // The trade name is added only when it says something new: "Alfa Ltda" with "Alfa" prints
    // "Alfa Ltda / Alfa", while two equal names print once.
    if (!s(c, "FANTASIA").isEmpty() && s(c, "FANTASIA") != s(c, "RAZAO"))
        cliente += u" / "_s + s(c, "FANTASIA");
    // Each inner list is one printed row. Rows with a single label and no text serve as section
    // headings.
    p.fields = {
        {{u"Informações do Cliente"_s, QString()}},
        {{u"Cliente:"_s, cliente}, {u"Código:"_s, s(c, "COD"), 45}},
        {{QString(), telefone(c, 1)}, {QString(), telefone(c, 2)}, {QString(), telefone(c, 3)}},
        {{u"Endereço:"_s, s(c, "ENDERECO")}, {u"Nº.:"_s, s(c, "NUMERO"), 30}, {u"Bairro:"_s, s(c, "BAIRRO"), 60}},
        {{u"Cidade:"_s, s(c, "CIDADE")}, {u"Estado:"_s, s(c, "UF"), 30}, {u"CEP:"_s, s(c, "CEP"), 40}},
        {{u"CPF / CNPJ:"_s, s(c, "CNPJCPF")}, {u"RG:"_s, s(c, "RG")}},
        {{u"Pessoa p/ Contato:"_s, s(c, "CONTATO")}, {u"E-mail:"_s, s(c, "EMAIL1")}},
        {{u"Complemento:"_s, s(c, "COMPLEMENTO")}},
        {{u"Informações da Recarga"_s, QString()}},
        {{u"Número Cartucho:"_s, s(r, "NCARTUCHO")},
         {u"Data de Entrada:"_s, data_br(r.value(u"DATACAD"_s))},
         {u"Data de Entrega:"_s, data_br(r.value(u"DATAENTREGA"_s))}},
        {{u"Solicitante:"_s, s(r, "SOLICITANTE")}},
        {{u"Modelo Impressora:"_s, s(r, "MODELOIMPRESSORA")}, {u"Modelo do Cartucho:"_s, s(r, "MODELOCARTUCHO")}},
        {{u"Tipo de Recarga:"_s, s(r, "TIPODERECARGA")}, {u"Preto / Colorido:"_s, s(r, "PRETOCOLORIDO")}},
        {{u"Valor da Recarga:"_s, moeda(valor(r))}},
    };
    p.notesLabel = u"Anotações Gerais"_s;
    // Empty notes are replaced by one space, so the notes text is never empty.
    p.notes = s(r, "OBS").isEmpty() ? u" "_s : s(r, "OBS");
    return p;
}

} // namespace recargas
