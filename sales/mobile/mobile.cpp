/*
 * Keeps the local database and a remote MySQL service in step through two runs: exporta sends
 * clients, products, users, deletions and flex rows, importa brings in new clients and orders.
 * Both take a lock row in the local database and then a named lock of the server before they touch
 * data, and both work through one Remoto, which keeps its prepared statements for reuse.
 * Repeatable sends commit remotely first and are marked here afterwards. Imports go the other way:
 * rows commit here first and the service is told later, so a register of known remote ids has to
 * recognise what an interrupted run left unmarked.
 */
#include "sales/mobile/mobile.h"

#include "core/config.h"
#include "core/documentos/linhas.h"
#include "core/helpers.h"
#include "core/numeracao.h"
#include "core/senhas.h"
#include "platform/db/Consulta.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "platform/ini/IniFile.h"
#include "registries/clientes/clientes.h"
#include "sales/pedidos/pedidos.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QMap>
#include <QSet>

#include <optional>

namespace mobile {

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

// A text the driver sends as '' rather than NULL: the wire never carries a null text.
QString txt(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// A (t) value: what the local field shows as text.
QString t(const QVariant& v)
{
    // A column name the row lacks yields an invalid variant, so it goes out as the same empty text
    // as a null field.
    if (v.isNull() || !v.isValid())
        return txt({});
    // Floating values and plain dates need a format of their own: a double 12.5 becomes "12.5" and
    // 5 March 2024 becomes "05/03/2024". A value holding date and time falls to the default branch
    // and takes Qt's own text.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return texto_decimal(v);
    case QMetaType::QDate:
        return v.toDate().toString(S("dd/MM/yyyy"));
    default:
        return txt(v.toString());
    }
}

// Gives 2024-03-05, or an empty text instead of a null when the field holds no valid date.
QString data_traco(const QVariant& d) { return d.toDate().isValid() ? d.toDate().toString(S("yyyy-MM-dd")) : txt({}); }
QString data_barra(const QDate& d) { return d.toString(S("yyyy/MM/dd")); }

// A bare value: a number as a number; an empty one as 0.
QVariant n(const QVariant& v)
{
    // Text made only of blanks counts as empty too, so a blank seller code goes out as 0.
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return 0;
    bool ok = false;
    // Whole numbers are tried first: "0042" is sent as 42, without its leading zeros. Text such as
    // "12.5" fails here and goes through the decimal conversion below.
    const qlonglong i = v.toString().trimmed().toLongLong(&ok);
    if (ok)
        return i;
    return documentos::coluna(documentos::decimal(v));
}

// Remote column names are folded to lower case, so callers look them up as "id_vendas"; local rows
// from db::le_linhas are looked up in upper case. A name that occurs twice in one result keeps its
// last value, because insert replaces.
QVariantMap registro(const QSqlQuery& q)
{
    QVariantMap m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.fieldName(i).toLower(), q.value(i));
    return m;
}

// Copies the whole result before the caller goes on. The query belongs to the statement cache of
// Remoto, and running the same text again inside a loop over it would replace the rows being read.
std::vector<QVariantMap> todos(QSqlQuery& q)
{
    std::vector<QVariantMap> r;
    while (q.next())
        r.push_back(registro(q));
    return r;
}

// Local marks of rows whose remote statements are repeatable, kept in batches: the batch's remote
// statements commit on the server first, then its local marks in one local commit, so a stop
// repeats at most one batch of harmless statements and the disk syncs once a batch.
class Lote
{
public:
    // `envia` sends what the batch still holds back, before its remote commit.
    Lote(db::Database& db, Remoto& r, std::function<void()> envia = {}) : db_(db), r_(r), envia_(std::move(envia)) { r_.inicia(); }
    // Runs the rollback when an exception leaves the caller's loop with a batch still open. If the
    // constructor's own inicia throws, this destructor never runs, so nothing is rolled back that
    // never began.
    ~Lote()
    {
        if (aberto_)
            r_.desfaz();
    }
    // `comando` ends in "where <id column> in": the row `id` gets it when the batch closes.
    void marca(const QString& comando, const QVariant& id)
    {
        // Ids are grouped by the command text, so one batch can mark rows of several tables: the
        // deletions in exporta collect ids for vendasflexdel and ivendasflex side by side.
        ids_[comando] << id;
        if (++n_ % kTamanho == 0) {
            // The count runs over all commands together, so marks 1000, 2000 and so on close the
            // batch. The flag is raised only after the new transaction has begun, which keeps the
            // destructor from undoing one that failed to start.
            fecha();
            r_.inicia();
            aberto_ = true;
        }
    }
    // Has to be called once the loop is over. Without it the last partial batch is rolled back by
    // the destructor and its local marks are dropped.
    void fim() { fecha(); }

private:
    // A full batch of 1000 marks under one command ends as four local statements of 250 ids each.
    static constexpr int kTamanho = 1000;
    static constexpr int kPorComando = 250;
    // If the local unit fails after the remote commit, the rows stay unmarked here and go out
    // again in the next run. That is why only statements that can be repeated without harm belong
    // in a batch.
    void fecha()
    {
        if (envia_)
            envia_(); // a failure here leaves the batch open, to be rolled back
        // From here on the destructor leaves the connection alone: the transaction is in the hands
        // of the commit below.
        aberto_ = false;
        r_.confirma();
        db::emUnidade(db_, [&] {
            for (auto it = ids_.cbegin(); it != ids_.cend(); ++it)
                for (qsizetype de = 0; de < it.value().size(); de += kPorComando) {
                    // mid stops at the end of the list, so 260 ids give one statement with 250 and
                    // one with 10.
                    const QVariantList parte = it.value().mid(de, kPorComando);
                    QStringList nomes;
                    QVariantHash p;
                    for (qsizetype i = 0; i < parte.size(); ++i) {
                        nomes << S(":i%1").arg(i);
                        p.insert(S("i%1").arg(i), parte[i]);
                    }
                    db::execute(db_, it.key() + S(" (") + nomes.join(S(", ")) + u')', p);
                }
        });
        // The next batch starts empty; ids left in would be marked a second time together with it.
        ids_.clear();
    }
    // The database and the connection are only borrowed and have to outlive the batch.
    db::Database& db_;
    Remoto& r_;
    std::function<void()> envia_;
    // The key is the full command up to its closing "in"; the value holds the ids in the order
    // they were marked.
    QMap<QString, QVariantList> ids_;
    // Counts every mark since the object was made and is not reset when a batch closes; only its
    // remainder by kTamanho matters.
    int n_ = 0;
    // Starts true because the constructor has already begun the first transaction.
    bool aberto_ = true;
};

// Rows of one insert sent several to a statement: one trip and one parse for many rows instead
// of one each. Held back until full or until `envia`; a Lote sends them before its commit.
class Insercoes
{
public:
    // `cabeca` is "insert into <table> (<columns>) values", `linha` one row's "(?, ...)".
    Insercoes(Remoto& r, const QString& cabeca, const QString& linha) : r_(r), cabeca_(cabeca), linha_(linha)
    {
        // Built once, so every full statement has exactly the same text and finds its prepared
        // query in the cache of Remoto.
        cheio_ = texto(kPorComando);
    }
    void junta(const QVariantList& valores)
    {
        // The values lie flat, one row after the other, so each call has to bring exactly as many
        // as `linha` has question marks. One short row would shift all values after it into the
        // wrong columns.
        valores_ += valores;
        if (++linhas_ == kPorComando)
            envia();
    }
    void envia()
    {
        if (linhas_ == 0)
            return;
        // A partial statement has a text that depends on its row count: 37 leftover rows are
        // prepared as a statement with 37 groups, kept in the cache beside the one with 250.
        r_.executa(linhas_ == kPorComando ? cheio_ : texto(linhas_), valores_);
        // Cleared only after the server has accepted the statement; when executa throws, the rows
        // are still held.
        valores_.clear();
        linhas_ = 0;
    }

private:
    // far below the server's limit of placeholders for any of the service's tables
    static constexpr int kPorComando = 250;
    QString texto(int linhas) const { return cabeca_ + u' ' + QStringList(linhas, linha_).join(S(", ")); }
    Remoto& r_;
    QString cabeca_, linha_, cheio_;
    QVariantList valores_;
    int linhas_ = 0;
};

// A code as loosely as any collation compares it: letters and digits only, accents and case
// folded. A code whose key the remote table lacks is certainly new there; one whose key it holds
// is asked to the server row by row.
QString chave_frouxa(const QString& codigo)
{
    // The KD form splits an accented letter into the letter and a combining mark, and the mark is
    // dropped as neither letter nor digit. So "Á-10 b" and "A10B" both give "a10b". A code without
    // any letter or digit gives an empty key, shared by all such codes.
    QString r;
    for (const QChar c : codigo.normalized(QString::NormalizationForm_KD))
        if (c.isLetterOrNumber())
            r += c.toCaseFolded();
    return r;
}

// One exchange at a time on this database, whatever the company or tenant: the rows read "for
// every company" (deleted orders, flex rows) would otherwise go out twice, under two tenants.
class TravaLocal
{
public:
    // The row is inserted but never committed. While this transaction stays open, another terminal
    // that inserts the same id runs into it and is told the exchange is busy; when the program
    // dies, the open transaction ends with its connection and the row is gone.
    explicit TravaLocal(db::Database& db) : tra_(db)
    {
        try {
            db::Query q(db, tra_);
            q.setSql(S("insert into vendas_mobile_trava (id) values (1)"));
            q.exec();
        } catch (const db::Error& e) {
            // A constructor that throws gets no destructor call, so the transaction is given back
            // here before the error goes on.
            solta();
            // Either error means that another exchange holds the row: a conflict with its open
            // transaction, or the duplicate id itself. Other database errors pass through
            // unchanged, so a real failure is not reported as a busy terminal.
            if (e.isLockConflict() || e.isUniqueViolation())
                throw Ocupado();
            throw;
        }
    }
    ~TravaLocal() { solta(); }
    TravaLocal(const TravaLocal&) = delete;
    TravaLocal& operator=(const TravaLocal&) = delete;

private:
    void solta()
    {
        // Called from the destructor, so no database error may get out of it.
        try {
            if (tra_.active())
                tra_.rollback();
        } catch (const db::Error&) {
            // a connection gone has let the row go already
        }
    }
    // Must stay uncommitted to its end: a committed row would remain in the table and turn away
    // every later exchange.
    db::Transaction tra_;
};

// Builds the insert from the map itself, each column name doubling as its parameter name: COD and
// EMPRESA give "(COD, EMPRESA) values (:COD, :EMPRESA)". Only values are bound; the table and
// column names go into the text as they are, so they have to be fixed names from the code. The map
// is sorted, so the same set of columns gives the same text.
void insere(db::Database& db, const QString& tabela, const QVariantMap& valores)
{
    QStringList cols, ps;
    QVariantHash par;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        cols << it.key();
        ps << u':' + it.key();
        par.insert(it.key(), it.value());
    }
    db::execute(db, S("insert into ") + tabela + S(" (") + cols.join(S(", ")) + S(") values (") + ps.join(S(", ")) + u')', par);
}

} // namespace

// The exception carries only a fixed word; the text meant for the user comes from mensagem.
Ocupado::Ocupado() : std::runtime_error("ocupado") {}

QString Ocupado::mensagem()
{
    return S("Outro terminal está executando a integração com o pedidos mobile. Aguarde o término e tente novamente.");
}

// Host and port are read as they stand from config.ini, falling back to localhost and 3306.
// Database, user and password come from config2.ini and pass through cripto before use.
Acesso le_acesso(const QString& pasta)
{
    Acesso a;
    ini::IniFile cfg(pasta + S("/config.ini"));
    a.host = cfg.read(S("vendasmobile"), S("host"), S("localhost"));
    a.porta = cfg.readInt(S("vendasmobile"), S("porta"), 3306);
    ini::IniFile c2(pasta + S("/config2.ini"));
    a.banco = cripto(S("D"), c2.read(S("config"), S("par1")));
    a.usuario = cripto(S("D"), c2.read(S("config"), S("par2")));
    a.senha = cripto(S("D"), c2.read(S("config"), S("par3")));
    return a;
}

Remoto::Remoto(const Acesso& a)
{
    // Qt keeps connections by name for the whole process, and adding one under a name in use
    // replaces the old one. The counter gives each object its own: mobile-0, mobile-1 and so on.
    static QAtomicInt conta;
    nome_ = S("mobile-%1").arg(conta.fetchAndAddRelaxed(1));
    QSqlDatabase c = QSqlDatabase::addDatabase(S("QMYSQL"), nome_);
    c.setHostName(a.host);
    c.setPort(a.porta);
    c.setDatabaseName(a.banco);
    c.setUserName(a.usuario);
    c.setPassword(a.senha);
    // An unreachable host gives up after ten seconds instead of holding the caller for the
    // system's own timeout.
    c.setConnectOptions(S("MYSQL_OPT_CONNECT_TIMEOUT=10"));
    if (!c.open()) {
        const QString e = c.lastError().text();
        // The handle is emptied before removeDatabase, because Qt expects no copy of a connection
        // to be alive when it is removed. The error text is taken first, and the cleanup is done
        // here because the destructor does not run when the constructor throws.
        c = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome_);
        throw Erro(e.toStdString());
    }
}

Remoto::~Remoto()
{
    // the server lets a lock go only once it has seen the connection close, which may come after
    // the next terminal asked for it: give it back first
    if (!trava_.isEmpty()) {
        // A failed release is ignored: the lock goes with the connection anyway, and no exception
        // may leave a destructor.
        try {
            valor(S("select release_lock(?)"), {trava_});
        } catch (const Erro&) {
        }
    }
    // The prepared queries belong to the connection, so they are destroyed before it is closed and
    // removed.
    preparados_.clear();
    {
        // The inner block ends the life of this handle before removeDatabase runs.
        QSqlDatabase c = QSqlDatabase::database(nome_, false);
        c.close();
    }
    QSqlDatabase::removeDatabase(nome_);
}

// Returns the cached query itself, positioned before its first row. The reference stays good while
// the Remoto lives, but its rows last only until the same text is run again, so callers read or
// copy them first. Values are bound by position, one for each question mark.
QSqlQuery& Remoto::executa(const QString& sql, const QVariantList& valores)
{
    // a statement prepared again for every row costs the server a parse and the wire two trips
    auto& q = preparados_[sql];
    // A failed prepare throws before the slot is filled, so the next call with this text tries to
    // prepare it again.
    if (!q) {
        auto novo = std::make_unique<QSqlQuery>(QSqlDatabase::database(nome_, false));
        // Results are walked once with next and never backwards, which lets the driver avoid
        // keeping rows for a return.
        novo->setForwardOnly(true);
        if (!novo->prepare(sql))
            throw Erro(novo->lastError().text().toStdString());
        q = std::move(novo);
    }
    for (int i = 0; i < valores.size(); ++i)
        q->bindValue(i, valores[i]);
    if (!q->exec())
        throw Erro(q->lastError().text().toStdString());
    return *q;
}

// The transaction belongs to the connection that all cached queries share, so whatever executa
// runs until confirma or desfaz is part of it. Outside such a pair, each statement commits by
// itself under MySQL's default autocommit.
void Remoto::inicia()
{
    QSqlDatabase c = QSqlDatabase::database(nome_, false);
    if (!c.transaction())
        throw Erro(c.lastError().text().toStdString());
}

// The result is not looked at: this runs while another error is already on its way out, and that
// error is the one to report.
void Remoto::desfaz()
{
    QSqlDatabase c = QSqlDatabase::database(nome_, false);
    c.rollback();
}

void Remoto::confirma()
{
    QSqlDatabase c = QSqlDatabase::database(nome_, false);
    if (!c.commit())
        throw Erro(c.lastError().text().toStdString());
}

// First column of the first row. No row gives an invalid variant, which callers can tell from a
// null held in the database by isValid.
QVariant Remoto::valor(const QString& sql, const QVariantList& valores)
{
    QSqlQuery& q = executa(sql, valores);
    return q.next() ? q.value(0) : QVariant();
}

bool Remoto::trava(const QVariant& tenant)
{
    // a named lock of the server: let go when this connection closes, even when the program dies
    const QString nome = S("zeltra-mobile-") + tenant.toString();
    // The 0 means do not wait: get_lock answers 1 when the lock is taken, 0 when another
    // connection holds it and null on an error. Null converts to 0, so everything but a clear
    // success counts as busy.
    if (valor(S("select get_lock(?, 0)"), {nome}).toInt() != 1)
        return false;
    // Noted only after success, so the destructor releases nothing this connection does not hold.
    trava_ = nome;
    return true;
}

Configuracao configuracao()
{
    // Filled by position: the order here has to follow the order of the fields in Configuracao.
    return {config::coluna(S("V_MOBILE_ACESSO")), config::nome_tabela_preco(1), config::nome_tabela_preco(2), config::nome_tabela_preco(3),
            config::plano_conta_venda(), config::nome_tabela_servico(1)};
}

// Opens a connection of its own for one question and closes it on return. An invalid result has
// two meanings: with `erro` filled the service could not be asked, with `erro` untouched it has no
// usable tenant for this code and company. `erro` may be null, and it is not cleared on success,
// so the caller starts with an empty one.
QVariant localiza_empresa(const Acesso& a, const QString& codigoAcesso, int empresa, QString* erro)
{
    try {
        Remoto r(a);
        QSqlQuery& q = r.executa(S("select * from tb_empresas where codigodeacesso = ? and empresa = ?"), {txt(codigoAcesso), empresa});
        if (q.next()) {
            const QVariant t = q.value(q.record().indexOf(S("cod_controle")));
            if (!t.isNull() && !t.toString().isEmpty())
                return t;
        }
    } catch (const Erro& e) {
        if (erro)
            *erro = QString::fromStdString(e.what());
    }
    return {};
}

QString texto_decimal(const QVariant& v)
{
    // A null number goes as "0" and not as the empty text t gives, because a strict server refuses
    // '' in a numeric column.
    if (v.isNull())
        return S("0");
    // the wire writes a point, at most ten decimals, no trailing zeros
    return documentos::decimal(v).arredondado(10).curto().replace(u',', u'.');
}

QString texto_decimal(const QVariant& v, int casas)
{
    // rounded to the figure's places first: a stored 0.1 + 0.2 goes as 0.3, not its binary value
    return v.isNull() ? S("0") : documentos::decimal(v).arredondado(casas).curto().replace(u',', u'.');
}

// The second paragraph appears only when orders of an earlier run were met again and merely
// marked, so an ordinary import shows the first sentence alone.
QString mensagem_importacao(const ResultadoImportacao& r)
{
    QString m = S("Dados importados com sucesso!");
    if (r.pedidosJaPresentes > 0)
        m += S("\r\r%1 pedido(s) já importado(s) foram apenas marcados.").arg(r.pedidosJaPresentes);
    return m;
}

QString mensagem_exportacao(const ResultadoExportacao& r)
{
    QString m = S("Dados exportados com sucesso!\r\rClientes Adicionados: %1\rClientes Atualizados: %2\rProdutos Adicionados: %3\r"
                  "Produtos Atualizados: %4")
                    .arg(r.clientesAdicionados)
                    .arg(r.clientesAtualizados)
                    .arg(r.produtosAdicionados)
                    .arg(r.produtosAtualizados);
    // A company is named once however many of its rows were held back, since exporta looks each
    // company up a single time per run.
    for (int e : r.empresasSemTenant)
        m += S("\r\rEmpresa %1 não localizada no pedidos mobile: seus pedidos excluídos e lançamentos de flex não foram enviados.").arg(e);
    return m;
}

// Gives, for instance, "Ultima Exportação: 05/03/2024 - 14:07:09".
QString linha_exportacao(const QDateTime& quando)
{
    return S("Ultima Exportação: ") + quando.toString(S("dd/MM/yyyy")) + S(" - ") + quando.toString(S("hh:mm:ss"));
}

QString linha_importacao(const QDateTime& quando)
{
    return S("Ultima Importação: ") + quando.toString(S("dd/MM/yyyy")) + S(" - ") + quando.toString(S("hh:mm:ss"));
}

namespace {

// Only adds users. One already on the service under the same code and tenant is skipped, so a name
// or password changed here later does not reach it. Each insert stands alone without a batch:
// after a stop, the next run skips those already there.
void exporta_usuarios(db::Database& db, Remoto& r, const QVariant& T)
{
    for (const QVariantMap& u : db::le_linhas(db, S("select * from usuarios order by login"), {})) {
        const QVariant id = u.value(S("IDUSUARIO"));
        if (r.executa(S("select * from tb_usuarios where codusuario = ? and cod_controle = ?"), {n(id), T}).next())
            continue;
        const QString senha = u.value(S("SENHA")).toString();
        // a password still kept in the clear never leaves the program
        r.executa(S("insert into tb_usuarios (cod_controle, codvendedor, nomevendedor, codusuario, login, senha) values (?, ?, ?, ?, ?, ?)"),
                  {T, t(u.value(S("IDFUNC"))), t(u.value(S("FUNCIONARIO"))), n(id), t(u.value(S("LOGIN"))),
                   senha_em_texto(senha) ? txt({}) : txt(senha)});
    }
}

void exporta_clientes(db::Database& db, Remoto& r, const QVariant& T, int empresa, ResultadoExportacao& res)
{
    // Takes only clients of this company that are not inactive and not yet marked 'S'. In SQL a
    // comparison with null is not true, so a row with a null in bloqueado or var_mobile is not
    // picked.
    const auto linhas = db::le_linhas(db, S("select * from clientes where bloqueado <> 'Inativo' and var_mobile <> 'S' and empresa = :pempresa order by razao"),
                                      {{S("pempresa"), empresa}});
    // Each row has 32 placeholders and a literal 1 for var_import, so a full statement carries 250
    // times 32, or 8000 values, well under MySQL's limit of 65535. The literal 1 keeps importa,
    // which reads var_import = 0, from bringing the client back as a new one.
    Insercoes novos(r,
                    S("insert into tb_clientes (cod_controle, tipo, cod, razao, fantasia, cnpj, ie, rg, telefone1, telefone2, endereco, numero,"
                      " bairro, cidade, uf, cep, complemento, contato, limite, status, motivo, empresa, codcliente, codvendedor, socio1,"
                      " socio2, socio1cpf, socio2cpf, email, preco1, preco2, preco3, var_import) values"),
                    S("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"));
    // The lambda refers to `novos`, so that object is declared first and outlives the batch. Held
    // rows are sent just before each remote commit; otherwise clients would be marked here without
    // having reached the service.
    Lote lote(db, r, [&] { novos.envia(); });
    for (const QVariantMap& c : linhas) {
        const QVariant id = c.value(S("IDCLIENTE"));
        const auto v = [&](const char* col) { return t(c.value(S(col))); };
        const QString limite = texto_decimal(c.value(S("LIMITECRED")), 2);
        const QVariant vendedor = n(c.value(S("IDVENDEDOR")));
        // These twenty values run in the order of the columns from tipo to motivo in both the
        // insert and the update. A column added to one place has to be added at the same position
        // in all three.
        const QVariantList dados{v("TIPO"), v("COD"), v("RAZAO"), v("FANTASIA"), v("CNPJCPF"), v("IE"), v("RG"), v("FONE1"), v("FONE2"),
                                 v("ENDERECO"), v("NUMERO"), v("BAIRRO"), v("CIDADE"), v("UF"), v("CEP"), v("COMPLEMENTO"), v("CONTATO"),
                                 limite, v("BLOQUEADO"), v("MOTIVOBLOQUEIO")};
        const QVariantList socios{v("SOCIO1"), v("SOCIO2"), v("SOCIO1CPF"), v("SOCIO2CPF"), v("EMAIL1"), v("TABPRECO1"), v("TABPRECO2"), v("TABPRECO3")};
        // The local id decides between insert and update, not COD, so a client whose code changed
        // still finds its remote row.
        if (!r.executa(S("select * from tb_clientes where codcliente = ? and cod_controle = ?"), {n(id), T}).next()) {
            novos.junta(QVariantList{T} + dados + QVariantList{n(c.value(S("EMPRESA"))), n(id), vendedor} + socios);
            ++res.clientesAdicionados;
        } else {
            // Takes 20 + 1 + 8 + 2 = 31 values. The company is left out of the set list, so an
            // update does not move a client to another one.
            r.executa(S("update tb_clientes set tipo = ?, cod = ?, razao = ?, fantasia = ?, cnpj = ?, ie = ?, rg = ?, telefone1 = ?,"
                        " telefone2 = ?, endereco = ?, numero = ?, bairro = ?, cidade = ?, uf = ?, cep = ?, complemento = ?, contato = ?,"
                        " limite = ?, status = ?, motivo = ?, codvendedor = ?, socio1 = ?, socio2 = ?, socio1cpf = ?, socio2cpf = ?,"
                        " email = ?, preco1 = ?, preco2 = ?, preco3 = ?, var_import = 1 where cod_controle = ? and codcliente = ?"),
                      dados + QVariantList{vendedor} + socios + QVariantList{t(T), n(id)});
            ++res.clientesAtualizados;
        }
        // Added and updated clients alike are marked, and the mark is written only once the batch
        // has committed remotely.
        lote.marca(S("update clientes set var_mobile = 'S' where idcliente in"), id);
    }
    lote.fim();
}

void exporta_produtos(db::Database& db, Remoto& r, const QVariant& T, int empresa, ResultadoExportacao& res)
{
    const auto linhas = db::le_linhas(db, S("select idproduto, nprod, descricao, qtdedisp, unvenda, grupo, precovenda, precovenda2, precovenda3, empresa"
                                            " from produtos where situacao = 'Ativo' and var_mobile <> 'S' and empresa = :pempresa order by descricao"),
                                      {{S("pempresa"), empresa}});
    // a strict server refuses an empty text for a number: a missing price goes as null, or as 0
    // where the service's column takes no null
    QSet<QString> semNulo;
    // The loop asks the server's own catalogue which columns refuse null, so the choice follows
    // the table as the service has it and not a list kept here.
    for (QSqlQuery& q = r.executa(S("select lower(column_name) from information_schema.columns where table_schema = database()"
                                    " and table_name = 'tb_produtos' and is_nullable = 'NO'"));
         q.next();)
        semNulo.insert(q.value(0).toString());
    const auto preco = [&](const QVariantMap& p, const char* local, const char* remota) {
        const QVariant v = p.value(S(local));
        // A price that is present is rounded to the configured number of places and goes as text
        // with a decimal point.
        if (!v.isNull())
            return QVariant(texto_decimal(v, config::casas_envio_preco()));
        return semNulo.contains(S(remota)) ? QVariant(0) : QVariant();
    };
    // the tenant's codes read once: a new code needs no question per row
    QSet<QString> remotos;
    // Every code of the tenant is read, whatever its company, because the question per row further
    // down asks by tenant alone as well.
    for (QSqlQuery& q = r.executa(S("select nprod from tb_produtos where cod_controle = ?"), {T}); q.next();)
        remotos.insert(chave_frouxa(q.value(0).toString()));
    Insercoes novos(r,
                    S("insert into tb_produtos (cod_controle, nprod, descricao, qtdedisp, un, grupo, preco1, preco2, preco3, empresa, codproduto)"
                      " values"),
                    S("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    Lote lote(db, r, [&] { novos.envia(); });
    for (const QVariantMap& p : linhas) {
        const QVariant id = p.value(S("IDPRODUTO"));
        const auto v = [&](const char* col) { return t(p.value(S(col))); };
        // A missing quantity counts as 0, and one that is present is rounded to the places set for
        // quantities, which are configured apart from those of prices.
        const QVariant qtde = p.value(S("QTDEDISP")).isNull() ? QVariant(0) : documentos::coluna(documentos::decimal(p.value(S("QTDEDISP"))).arredondado(config::casas_envio_qtde()));
        const QVariant p1 = preco(p, "PRECOVENDA", "preco1"), p2 = preco(p, "PRECOVENDA2", "preco2"), p3 = preco(p, "PRECOVENDA3", "preco3");
        const QString chave = chave_frouxa(v("NPROD"));
        // Asked before the product's own key is added, or every product would seem known already.
        // Adding it afterwards covers two local products with like codes: if the service lacks
        // both "AB-1" and "ab 1", the first is new without a question, while the second finds the
        // key, sends the held rows and lets the server's comparison decide.
        const bool talvez = remotos.contains(chave);
        remotos.insert(chave);
        // the code asked for may be one of the rows still held back
        if (talvez)
            novos.envia();
        // The short circuit saves the trip: a product whose loose key is not among the remote ones
        // goes straight to the insert.
        if (!talvez || !r.executa(S("select * from tb_produtos where nprod = ? and cod_controle = ?"), {v("NPROD"), T}).next()) {
            novos.junta({T, v("NPROD"), v("DESCRICAO"), qtde, v("UNVENDA"), v("GRUPO"), p1, p2, p3, n(p.value(S("EMPRESA"))), n(id)});
            ++res.produtosAdicionados;
        } else {
            r.executa(S("update tb_produtos set nprod = ?, descricao = ?, qtdedisp = ?, un = ?, grupo = ?, preco1 = ?, preco2 = ?, preco3 = ?"
                        " where cod_controle = ? and codproduto = ?"),
                      {v("NPROD"), v("DESCRICAO"), qtde, v("UNVENDA"), v("GRUPO"), p1, p2, p3, t(T), n(id)});
            ++res.produtosAtualizados;
        }
        lote.marca(S("update produtos set var_mobile = 'S' where idproduto in"), id);
    }
    lote.fim();
}

} // namespace

// Sends in a fixed order: names of the price tables, deletions, new flex rows, then the lists
// chosen in the options. `r` has to be a connection open for this run; its server lock stays held
// until the Remoto is destroyed, while the local lock ends on return.
ResultadoExportacao exporta(db::Database& db, Remoto& r, const QVariant& T, int empresa, const OpcoesExportacao& o)
{
    // The local lock comes first, so two terminals on one database are told apart before the
    // service is asked for anything.
    const TravaLocal trava(db);
    if (!r.trava(T))
        throw Ocupado();
    ResultadoExportacao res;
    // Goes out on every run, even when no list is chosen, so a price table renamed here shows up
    // with the next export.
    r.executa(S("update tb_empresas set desc_preco1 = ?, desc_preco2 = ?, desc_preco3 = ? where cod_controle = ? and empresa = ?"),
              {txt(o.tabela1), txt(o.tabela2), txt(o.tabela3), T, empresa});

    // The rows read for every company go under their own company's tenant: another customer's
    // tenant never receives them. A company the service does not know keeps its rows for later.
    std::map<int, QVariant> tenants{{empresa, T}};
    // Gives the tenant of a row's company, or an invalid variant when there is none. Misses are
    // remembered like hits, so an unknown company costs one question and is listed once for the
    // final message. The map starts with this run's own company, which therefore needs no lookup.
    const auto tenant_de = [&](const QVariant& emp) {
        const int e = emp.toInt();
        auto it = tenants.find(e);
        if (it == tenants.end()) {
            const QString codigo = config::codigo_acesso_mobile(db, e);
            QVariant achado;
            if (!codigo.trimmed().isEmpty()) {
                QSqlQuery& q = r.executa(S("select * from tb_empresas where codigodeacesso = ? and empresa = ?"), {txt(codigo), e});
                if (q.next())
                    achado = q.value(q.record().indexOf(S("cod_controle")));
            }
            // A null read from the database is still a valid variant, and the callers test only
            // isValid, so null and empty are both turned into an invalid one.
            if (achado.isNull() || achado.toString().isEmpty()) {
                achado = QVariant();
                res.empresasSemTenant.push_back(e);
            }
            it = tenants.emplace(e, achado).first;
        }
        return it->second;
    };

    {
        // Deleting a remote row twice changes nothing, so deletions suit a batch. The local rows
        // that ask for them disappear only after the remote commit; until then they remain as the
        // list of work still to do.
        Lote lote(db, r);
        for (const QVariantMap& d : db::le_linhas(db, S("select * from vendasflexdel order by nvenda"), {})) {
            const QVariant td = tenant_de(d.value(S("EMPRESA")));
            if (!td.isValid())
                continue;
            // The order and its items are found by the same three values: tenant, company and
            // order number.
            const QVariantList chave{td, n(d.value(S("EMPRESA"))), n(d.value(S("NVENDA")))};
            r.executa(S("DELETE FROM tb_vendas WHERE cod_controle = ? AND empresa = ? AND nvenda = ?"), chave);
            r.executa(S("DELETE FROM tb_ivendas WHERE cod_controle = ? AND empresa = ? AND nvenda = ?"), chave);
            lote.marca(S("delete from vendasflexdel where idvendasflexdel in"), d.value(S("IDVENDASFLEXDEL")));
        }
        for (const QVariantMap& f : db::le_linhas(db, S("select * from ivendasflex where excluido=1 order by nvenda"), {})) {
            const QVariant tf = tenant_de(f.value(S("EMPRESA")));
            if (!tf.isValid())
                continue;
            // The remote row is found by the id stored in COD_EXTERNO. A flex row deleted before
            // it was ever sent has 0 there, while the insert further down accepts only ids above
            // 0.
            r.executa(S("DELETE FROM tb_ivendas_flex WHERE cod_controle = ? AND id_ivendas_flex = ?"), {tf, n(f.value(S("COD_EXTERNO")))});
            lote.marca(S("delete from ivendasflex where idivendasflex in"), f.value(S("IDIVENDASFLEX")));
        }
        lote.fim();
    }

    const QString hoje = o.hoje.toString(S("yyyy-MM-dd"));
    // A cod_externo of 0 means not sent yet. These inserts are kept out of a batch on purpose:
    // each commits by itself and its id is stored before the next row goes, so a stop leaves at
    // most one row in doubt.
    for (const QVariantMap& f : db::le_linhas(db, S("select * from ivendasflex where excluido=0 and cod_externo=0 order by nvenda"), {})) {
        const QVariant tf = tenant_de(f.value(S("EMPRESA")));
        if (!tf.isValid())
            continue;
        const auto v = [&](const char* col) { return t(f.value(S(col))); };
        // idvenda goes as 0 and var_import as 1, so importa, which reads only var_import = 0, does
        // not bring these rows back. Unit prices and quantities are rounded to their configured
        // places, totals to 2.
        QSqlQuery& q = r.executa(S("INSERT INTO tb_ivendas_flex (cod_controle, empresa, nvenda, idvenda, nprod, descricao,qtde, valorun, valortot,"
                                  " valorunorigi, valortotorigi, valorflex, idvendedor, var_import, data_import, datacad)values (?, ?, ?, 0,"
                                  " ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)"),
                                {tf, v("EMPRESA"), v("NVENDA"), v("NPROD"), v("DESCRICAO"), texto_decimal(f.value(S("QTDE")), config::casas_envio_qtde()),
                                 texto_decimal(f.value(S("VALORUN")), config::casas_envio_preco()), texto_decimal(f.value(S("VALORTOT")), 2),
                                 texto_decimal(f.value(S("VALORUNORIGI")), config::casas_envio_preco()),
                                 texto_decimal(f.value(S("VALORTOTORIGI")), 2), texto_decimal(f.value(S("VALORFLEX")), 2), v("IDVENDEDOR"), hoje, data_traco(f.value(S("IDATACAD")))});
        // this insert's own id: another session's insert cannot slip in between
        const QVariant idRemoto = q.lastInsertId();
        // Storing a 0 would leave the row looking unsent and it would be inserted again on the
        // next run, so the run stops here instead.
        if (!idRemoto.isValid() || idRemoto.toLongLong() <= 0)
            throw Erro("id remoto não informado");
        // kept at once: a repeated insert would leave a second copy on the remote side
        db::emUnidade(db, [&] {
            // The stored id does two jobs: it takes the row out of the selection above and later
            // tells the deletion which remote row to remove.
            db::execute(db, S("UPDATE ivendasflex SET cod_externo = :c WHERE idivendasflex = :id"),
                        {{S("c"), idRemoto.toLongLong()}, {S("id"), f.value(S("IDIVENDASFLEX"))}});
        });
    }

    // The lists commit independently: when products fail, the clients already sent stay sent and
    // marked, and the next run resumes with what is left.
    if (o.usuarios)
        exporta_usuarios(db, r, T);
    if (o.clientes)
        exporta_clientes(db, r, T, empresa, res);
    if (o.produtos)
        exporta_produtos(db, r, T, empresa, res);
    return res;
}

namespace {

// The local code of the remote client: the one an earlier run registered for it, the one holding
// the same CNPJ/CPF, or a new client. A client with no name is kept with a null one, which only
// `is not distinct from` finds again.
QString cliente_local(db::Database& db, const QVariantMap& c, const QVariant& T, int empresa, const QDate& hoje, bool* novo)
{
    QString doc = c.value(S("cnpj")).toString();
    // Strips the punctuation so that "12.345.678/0001-90" and "12345678000190" are the same
    // document, just as the query below strips it from the stored one.
    doc.remove(u'.').remove(u'-').remove(u'/');
    *novo = false;
    // The name is part of the key: when the service gives an old id to another client, the
    // register does not answer with the former one.
    const QVariantHash chave{{S("t"), T}, {S("e"), c.value(S("empresa")).toInt()}, {S("id"), c.value(S("id_cliente")).toLongLong()},
                             {S("r"), c.value(S("razao"))}};
    // The join drops a registered client that has since been deleted here, so the search goes on
    // by document instead of returning a dead code.
    const QVariant registrado = db::scalar(db,
                                           S("select m.cod from clientes_mobile m join clientes c on c.cod = m.cod and c.empresa = m.empresa"
                                             " where m.cod_controle = :t and m.empresa = :e and m.id_cliente = :id and m.razao is not distinct from :r"),
                                           chave);
    if (registrado.isValid())
        return registrado.toString();
    // no document matches nothing: every client without one would be taken for the first such client
    if (!doc.trimmed().isEmpty()) {
        // the document index's own expression: any other order of the replaces reads every client
        const QVariant cod = db::scalar(db,
                                        S("select first 1 cod from clientes where replace(replace(replace(cnpjcpf, '.', ''), '-', ''), '/', '')"
                                          " = :doc and empresa = :pempresa order by cod"),
                                        {{S("pempresa"), empresa}, {S("doc"), doc}});
        // Nothing is written to the register in this case, since the document finds the client
        // again next time. Of several clients with one document, the lowest code is taken.
        if (cod.isValid())
            return cod.toString();
    }
    *novo = true;
    // The new code, the client and its entry in the register belong to one unit: a client stored
    // without its entry and without a document would be created again on the next run.
    return db::emUnidade(db, [&] {
        // Taken before the next code is worked out; otherwise two terminals could read the same
        // last code and both use the one after it.
        trava_numeracao(db, empresa);
        const QString cod = proximo_codigo_cliente(db, empresa);
        // Keeps a null as null, unlike the t used for sending, which turns it into an empty text.
        const auto v = [&](const char* col) { return c.value(S(col)).isNull() ? QVariant() : QVariant(c.value(S(col)).toString()); };
        const QString fone1 = c.value(S("telefone1")).toString(), fone2 = c.value(S("telefone2")).toString();
        // The remote side gives only the city's name, matched in upper case within the state.
        // Without a match there is no id to store, but the name is still kept in CIDADE.
        const QVariant cidade = db::scalar(db, S("select first 1 id from cidades where upper(nome) = :nome and uf = :uf"),
                                           {{S("nome"), c.value(S("cidade")).toString().toUpper()}, {S("uf"), c.value(S("uf")).toString()}});
        // The credit limit starts at 0 and the status at 'Ativo' whatever the service holds:
        // neither value is taken from the remote client.
        insere(db, S("clientes"),
               {{S("IDCLIENTE"), db::nextId(db, S("GEN_CLIENTES_ID"))}, {S("COD"), cod}, {S("EMPRESA"), c.value(S("empresa")).toInt()},
                {S("TIPO"), v("tipo")}, {S("RAZAO"), v("razao")}, {S("FANTASIA"), v("fantasia")}, {S("CNPJCPF"), v("cnpj")},
                {S("IE"), v("ie")}, {S("RG"), v("rg")}, {S("FONE1"), v("telefone1")}, {S("FONE2"), v("telefone2")},
                {S("ENDERECO"), v("endereco")}, {S("NUMERO"), v("numero")}, {S("BAIRRO"), v("bairro")}, {S("CIDADE"), v("cidade")},
                {S("UF"), v("uf")}, {S("CEP"), v("cep")}, {S("COMPLEMENTO"), v("complemento")}, {S("CONTATO"), v("contato")},
                {S("IDVENDEDOR"), c.value(S("codvendedor")).isNull() ? QVariant() : QVariant(c.value(S("codvendedor")).toInt())},
                {S("SOCIO1"), v("socio1")}, {S("SOCIO1CPF"), v("socio1cpf")}, {S("SOCIO2"), v("socio2")}, {S("SOCIO2CPF"), v("socio2cpf")},
                {S("TABPRECO1"), v("preco1")}, {S("TABPRECO2"), v("preco2")}, {S("TABPRECO3"), v("preco3")},
                {S("FONE1TIPO"), fone1.isEmpty() ? QVariant() : QVariant(S("Comercial"))},
                {S("FONE2TIPO"), fone2.isEmpty() ? QVariant() : QVariant(S("Comercial"))}, {S("LIMITECRED"), 0.0},
                {S("BLOQUEADO"), S("Ativo")}, {S("DATACAD"), hoje}, {S("IDCIDADE"), cidade}});
        QVariantHash p = chave;
        p.insert(S("cod"), cod);
        // Matches without the name, unlike the lookup above, so the register holds one entry per
        // remote id and a new name under an old id replaces the former one.
        db::execute(db, S("update or insert into clientes_mobile (cod_controle, empresa, id_cliente, razao, cod)"
                          " values (:t, :e, :id, :r, :cod) matching (cod_controle, empresa, id_cliente)"),
                    p);
        return cod;
    });
}

// The order an earlier run made of this remote id, compared with the remote one: a restored or
// re-seeded service may send another order under an old id. A local order deleted since is no
// longer there to stand for it.
bool mesmo_pedido(db::Database& db, const QString& nvenda, int empresa, const QVariantMap& v, size_t itens)
{
    // Reads the header and counts its items in one question, as the number of lines is one of the
    // four things compared.
    const auto l = db::le_linhas(db,
                                 S("select v.idcliente, v.datavenda, v.totalvenda, (select count(*) from ivendas i where i.nvenda = v.nvenda"
                                   " and i.empresa = v.empresa) as itens from vendas v where v.nvenda = :n and v.empresa = :e"),
                                 {{S("n"), nvenda}, {S("e"), empresa}});
    // No row means that the order was deleted here, and the remote one is then brought in anew.
    if (l.size() != 1)
        return false;
    const QVariantMap& local = l.front();
    // IDCLIENTE in vendas holds the client's code, as grava_pedido_local writes it, hence the
    // comparison with `cod`. Totals are compared in cents, so 150.004 and 150.00 count as equal,
    // both being 15000.
    return local.value(S("IDCLIENTE")).toString() == v.value(S("cod")).toString()
           && local.value(S("DATAVENDA")).toDate() == v.value(S("data")).toDate()
           && documentos::decimal(local.value(S("TOTALVENDA"))).centavos() == documentos::decimal(v.value(S("totalvenda"))).centavos()
           && local.value(S("ITENS")).toLongLong() == static_cast<qint64>(itens);
}

} // namespace

// Clients come first, then orders. The query for orders takes each client's code from tb_clientes,
// where the first loop has just written it; the other way round, orders of new clients would
// arrive without a code.
ResultadoImportacao importa(db::Database& db, Remoto& r, const QVariant& T, int empresa, const OpcoesImportacao& o)
{
    const TravaLocal trava(db);
    if (!r.trava(T))
        throw Ocupado();
    ResultadoImportacao res;
    const QString hoje = data_barra(o.hoje);
    for (const QVariantMap& c : todos(r.executa(S("select * from tb_clientes where var_import = 0 and cod_controle = ? and empresa = ?"), {T, empresa}))) {
        bool novo = false;
        const QString cod = cliente_local(db, c, T, empresa, o.hoje, &novo);
        // Counts every client handled, those recognised as well as those created.
        ++res.clientes;
        if (o.aposGravar)
            o.aposGravar(S("cliente"), res.clientes);
        // Sent only after the client is stored here. A stop between the two brings the client
        // again next time, and cliente_local then finds it by register or document.
        r.executa(S("update tb_clientes set var_import = 1, data_import = ?, cod = ? where cod_controle = ? and empresa = ? and id_cliente = ?"),
                  {hoje, txt(cod), T, c.value(S("empresa")), c.value(S("id_cliente"))});
    }

    // The description is the same for all orders of the run, so it is read once. Without an
    // account set it stays empty and is stored as null.
    const QString plano = o.planoConta.isNull() || o.planoConta.toString().isEmpty()
                              ? QString()
                              : db::scalar(db, S("select descricao from planodeconta where idplanoconta = :id"), {{S("id"), o.planoConta}}).toString();
    // The left join keeps an order whose client is missing on the service; it comes in with a null
    // code instead of being passed over.
    const auto pedidos = todos(r.executa(S("SELECT v.*, c.cod FROM tb_vendas v left join tb_clientes c on c.id_cliente = v.idcliente"
                                           " where v.var_import = 0 and v.cod_controle = ? and v.empresa = ?"),
                                         {T, empresa}));
    // the lines of every order read at once, in the server's order
    const auto por_pedido = [&](const QString& sql) {
        // Sorts the lines by their idvenda, keeping the server's order within each order, so two
        // queries serve the whole run and not two per order.
        std::map<qint64, std::vector<QVariantMap>> m;
        for (QVariantMap& l : todos(r.executa(sql, {T, empresa})))
            m[l.value(S("idvenda")).toLongLong()].push_back(std::move(l));
        return m;
    };
    // Not const because the lookups below use the index operator, which gives an order without
    // lines an empty list.
    auto itensDe = por_pedido(S("select * from tb_ivendas where var_import = 0 and cod_controle = ? and empresa = ?"));
    auto flexDe = por_pedido(S("select * from tb_ivendas_flex where var_import = 0 and cod_controle = ? and empresa = ?"));
    // a product's cost, read once a run
    std::map<std::pair<int, QString>, std::pair<money::Decimal, money::Decimal>> custos;
    // One remote order with its items and flex rows written here; `linha` hears of each line
    // before it is written.
    const auto grava_pedido_local = [&](const QVariantMap& v, const std::vector<QVariantMap>& itens, const std::vector<QVariantMap>& flex,
                                        const std::function<void(const char*, size_t, const QVariantMap&)>& linha) {
        const int empPedido = v.value(S("empresa")).toInt();
        // tx and dbl both keep a null as null, so an absent remote value is not stored as an empty
        // text or a 0.
        const auto tx = [&](const QVariantMap& m, const char* col) { return m.value(S(col)).isNull() ? QVariant() : QVariant(m.value(S(col)).toString()); };
        const auto dbl = [&](const QVariantMap& m, const char* col) { return m.value(S(col)).isNull() ? QVariant() : documentos::coluna(documentos::decimal(m.value(S(col)))); };
        // Drawn outside the lambda, so the id does not depend on the number the order is given.
        const qint64 id = db::nextId(db, S("GEN_VENDAS_ID"));
        // The first lambda proposes the next number and the second writes the header under the
        // number it receives. The number returned is the one the items and flex rows have to
        // carry.
        const QString numero = grava_com_numero(
            db, [&] { return pedidos::numero_seguinte_venda(db, empresa); },
            [&](const QString& num) {
                // Discounts, freight, taxes and services are stored as 0, not null, and the
                // subtotal equals the product total. The payment fields stay null.
                insere(db, S("vendas"),
                       {{S("IDVENDA"), id}, {S("NVENDA"), num}, {S("DATAVENDA"), v.value(S("data")).toDate()},
                        {S("HORAVENDA"), tx(v, "hora")}, {S("IDCLIENTE"), tx(v, "cod")}, {S("NOMECLI"), tx(v, "nomecli")},
                        {S("COMPRADOR"), QVariant()},
                        {S("IDVENDEDOR"), v.value(S("idvendedor")).isNull() ? QVariant() : QVariant(v.value(S("idvendedor")).toInt())},
                        {S("VENDEDOR"), tx(v, "vendedor")}, {S("TOTALDESC"), 0.0}, {S("TOTALDESCP"), 0.0}, {S("TOTALFRETE"), 0.0},
                        {S("TOTALIPI"), 0.0}, {S("TOTALICMSST"), 0.0}, {S("TOTALACR"), 0.0}, {S("TOTALACRP"), 0.0}, {S("TOTALSERV"), 0.0},
                        {S("TOTALPROD"), dbl(v, "totalprod")}, {S("TOTALSUB"), dbl(v, "totalprod")}, {S("TOTALVENDA"), dbl(v, "totalvenda")},
                        {S("ANOTA"), tx(v, "obs")}, {S("TABELAPRECO"), tx(v, "tabelapreco")}, {S("STATUS"), tx(v, "status")},
                        {S("EMPRESA"), empPedido}, {S("FORMAPAGTO"), QVariant()}, {S("CONDPAGTOCOD"), QVariant()}, {S("CONDPAGTO"), QVariant()},
                        {S("IDPLANOCONTA"), o.planoConta.toString().isEmpty() ? QVariant() : QVariant(o.planoConta.toInt())},
                        {S("PLANOCONTA"), plano.isEmpty() ? QVariant() : QVariant(plano)},
                        {S("TABELAPRECOS"), o.tabelaPrecos.isEmpty() ? QVariant() : QVariant(o.tabelaPrecos)}, {S("IDNFEMITENTE"), 1}});
            });
        for (size_t n = 0; n < itens.size(); ++n) {
            const QVariantMap& i = itens[n];
            // Called before the insert, so that a refusal by the database is reported with the
            // line that caused it.
            linha("item", n, i);
            const std::pair<int, QString> k{empPedido, i.value(S("nprod")).toString()};
            auto c = custos.find(k);
            if (c == custos.end()) {
                const auto l = db::le_linhas(db, S("select first 1 precocompra, precocusto from produtos where empresa = :pempresa and nprod = :nprod"),
                                             {{S("pempresa"), empPedido}, {S("nprod"), k.second}});
                // A code without a product is kept in the map too, with a default pair, so it is
                // asked for only once per run.
                c = custos.emplace(k, l.empty() ? std::pair<money::Decimal, money::Decimal>{}
                                                : std::pair{documentos::decimal(l.front().value(S("PRECOCOMPRA"))),
                                                            documentos::decimal(l.front().value(S("PRECOCUSTO")))})
                        .first;
            }
            // Quantity and prices come from the remote line, the two costs from the local product.
            insere(db, S("ivendas"),
                   {{S("IDIVENDA"), db::nextId(db, S("GEN_IVENDAS_ID"))}, {S("NPROD"), tx(i, "nprod")}, {S("DESCRICAO"), tx(i, "descricao")},
                    {S("QTDE"), dbl(i, "qtde")}, {S("VALORPROD"), dbl(i, "valor")}, {S("VALORTOTAL"), dbl(i, "valortot")}, {S("DESCP"), 0.0},
                    {S("DESCV"), 0.0}, {S("TOTALIPI"), 0.0}, {S("TOTALICMSST"), 0.0}, {S("NVENDA"), numero}, {S("EMPRESA"), empPedido},
                    {S("OBS"), QVariant()},
                    {S("PRECOCOMPRA"), documentos::coluna(c->second.first)}, {S("PRECOCUSTO"), documentos::coluna(c->second.second)}});
        }
        for (size_t n = 0; n < flex.size(); ++n) {
            const QVariantMap& f = flex[n];
            linha("flex", n, f);
            // Keeping the remote id in COD_EXTERNO marks the row as known to the service: exporta
            // does not send it as new, and a later deletion finds its remote twin.
            insere(db, S("ivendasflex"),
                   {{S("IDIVENDASFLEX"), db::nextId(db, S("GEN_IVENDASFLEX_ID"))}, {S("NVENDA"), numero}, {S("EMPRESA"), empPedido},
                    {S("NPROD"), tx(f, "nprod")}, {S("DESCRICAO"), tx(f, "descricao")}, {S("QTDE"), dbl(f, "qtde")},
                    {S("VALORUN"), dbl(f, "valorun")}, {S("VALORTOT"), dbl(f, "valortot")}, {S("VALORUNORIGI"), dbl(f, "valorunorigi")},
                    {S("VALORTOTORIGI"), dbl(f, "valortotorigi")}, {S("VALORFLEX"), dbl(f, "valorflex")},
                    {S("IDVENDEDOR"), f.value(S("idvendedor")).isNull() ? QVariant() : QVariant(f.value(S("idvendedor")).toInt())},
                    {S("EXCLUIDO"), 0}, {S("COD_EXTERNO"), f.value(S("id_ivendas_flex")).toLongLong()},
                    {S("IDATACAD"), f.value(S("datacad")).toDate()}});
        }
        return numero;
    };
    // An order the editor could not save afterwards is refused as its own save refuses it.
    const auto confere = [&](const QVariantMap& v, const std::vector<QVariantMap>& itens) {
        // Builds only what the check needs, the date, the customer's name and the product lines,
        // and writes nothing. An empty answer means accepted.
        pedidos::Pedido p;
        p.cab.insert(S("DATAVENDA"), v.value(S("data")).toDate());
        p.cab.insert(S("NOMECLI"), v.value(S("nomecli")).toString());
        for (const QVariantMap& i : itens) {
            documentos::Linha l;
            l.codigo = i.value(S("nprod")).toString();
            l.descricao = i.value(S("descricao")).toString();
            l.qtde = documentos::decimal(i.value(S("qtde")));
            l.valor = documentos::decimal(i.value(S("valor")));
            l.total = documentos::decimal(i.value(S("valortot")));
            p.produtos.push_back(std::move(l));
        }
        // The refusal names the remote order and ends the run inside the group's unit. Groups
        // before it are already committed and marked.
        if (const QString recusa = pedidos::valida_pedido_sem_plano(db, p); !recusa.isEmpty())
            throw Erro((S("Pedido mobile %1: ").arg(v.value(S("id_vendas")).toString()) + recusa).toStdString());
    };
    const auto grava_pedido = [&](const QVariantMap& v, const std::vector<QVariantMap>& itens, const std::vector<QVariantMap>& flex) {
        // Checked before anything is written, so a refused order draws no id or number.
        confere(v, itens);
        // a refusal by the database names the remote order and line it stopped at
        const QString pedido = S("Pedido mobile %1").arg(v.value(S("id_vendas")).toString());
        QString onde = pedido;
        try {
            return grava_pedido_local(v, itens, flex, [&](const char* tipo, size_t n, const QVariantMap& linha) {
                // Lines are counted from 0, so the third item, with n = 2, reads "Pedido mobile
                // 57, item 3 (AB-1)". An error raised while the header is written still shows the
                // order alone.
                onde = S("%1, %2 %3 (%4)").arg(pedido, S(tipo)).arg(n + 1).arg(linha.value(S("nprod")).toString());
            });
        } catch (const db::Error& e) {
            throw Erro((onde + S(": ") + e.message()).toStdString());
        }
    };

    // Remote orders an earlier run brought in (its marks cut off by a stop, or the service sending
    // the order again): marked with the order they became, never brought in twice, while that
    // order is still theirs (mesmo_pedido).
    std::map<qint64, QString> jaImportados;
    {
        constexpr qsizetype kPorConsulta = 250;
        QVariantList ids;
        for (const QVariantMap& v : pedidos)
            ids << v.value(S("id_vendas")).toLongLong();
        // 600 orders are asked for in three queries, of 250, 250 and 100 ids; with no orders none
        // is sent.
        for (qsizetype de = 0; de < ids.size(); de += kPorConsulta) {
            const QVariantList parte = ids.mid(de, kPorConsulta);
            QStringList nomes;
            QVariantHash p{{S("t"), T}, {S("e"), empresa}};
            for (qsizetype i = 0; i < parte.size(); ++i) {
                nomes << S(":i%1").arg(i);
                p.insert(S("i%1").arg(i), parte[i]);
            }
            for (const QVariantMap& l : db::le_linhas(db, S("select id_vendas, nvenda from vendas_mobile_pendentes where cod_controle = :t"
                                                            " and empresa = :e and id_vendas in (") + nomes.join(S(", ")) + u')',
                                                      p))
                jaImportados.emplace(l.value(S("ID_VENDAS")).toLongLong(), l.value(S("NVENDA")).toString());
        }
    }

    // Orders go in groups: a group's orders, items and flex rows commit here as one (the disk syncs
    // once for the group) before the service hears of any of them; then the group's marks go out in
    // one remote transaction. The first groups are small, so a short import shows each order as it
    // lands; they double up to kGrupoMaximo.
    constexpr size_t kGrupoMaximo = 128;
    // What the remote marks need once the local unit has committed. `novo` is false for an order
    // only recognised from an earlier run, which is counted apart and not reported to aposGravar.
    struct Marca
    {
        QVariant idRemoto;
        QString nvenda;
        int empresa;
        bool novo;
    };
    // Ten orders go in groups of 1, 2, 4 and 3.
    size_t grupo = 1;
    for (size_t de = 0; de < pedidos.size();) {
        const size_t ate = std::min(pedidos.size(), de + grupo);
        std::vector<Marca> marcas;
        // Nothing of a group stays here if one of its orders fails. The marks are collected
        // outside the unit because they are used only after its commit.
        db::emUnidade(db, [&] {
            db::Query pendente(db, S("update or insert into vendas_mobile_pendentes (cod_controle, empresa, id_vendas, nvenda)"
                                     " values (:t, :e, :id, :n) matching (cod_controle, empresa, id_vendas)"));
            for (size_t k = de; k < ate; ++k) {
                const QVariantMap& v = pedidos[k];
                const QVariant idRemoto = v.value(S("id_vendas"));
                const int empPedido = v.value(S("empresa")).toInt();
                // A known id is not enough: if the order stored under it no longer agrees, the
                // remote one is imported as new and its number replaces the old entry in the
                // register.
                if (const auto ja = jaImportados.find(idRemoto.toLongLong());
                    ja != jaImportados.end() && mesmo_pedido(db, ja->second, empresa, v, itensDe[idRemoto.toLongLong()].size())) {
                    marcas.push_back({idRemoto, ja->second, empPedido, false});
                    continue;
                }
                const QString nvenda = grava_pedido(v, itensDe[idRemoto.toLongLong()], flexDe[idRemoto.toLongLong()]);
                // Registered in the same unit as the order itself, so neither exists without the
                // other. This is what lets the next run recognise an order whose remote marks
                // never went out.
                pendente.bind(S("t"), T).bind(S("e"), empresa).bind(S("id"), idRemoto.toLongLong()).bind(S("n"), nvenda);
                pendente.exec();
                marcas.push_back({idRemoto, nvenda, empPedido, true});
            }
        });
        // Counting and reporting wait for the local commit, so the caller never hears of an order
        // that was then undone.
        for (const Marca& m : marcas) {
            if (!m.novo) {
                ++res.pedidosJaPresentes;
                continue;
            }
            ++res.pedidos;
            if (o.aposGravar)
                o.aposGravar(S("pedido"), res.pedidos);
        }
        // Begun outside the try, since a transaction that did not start needs no rollback.
        r.inicia();
        try {
            for (const Marca& m : marcas) {
                // One list serves all three updates because their placeholders run in the same
                // order. Only the last column differs: the order is found by id_vendas, its items
                // and flex rows by idvenda.
                const QVariantList marca{hoje, m.nvenda, T, m.empresa, m.idRemoto};
                r.executa(S("update tb_vendas set var_import = 1, data_import = ?, nvenda = ? where cod_controle = ? and empresa = ? and id_vendas = ?"), marca);
                r.executa(S("update tb_ivendas set var_import = 1, data_import = ?, nvenda = ? where cod_controle = ? and empresa = ? and idvenda = ?"), marca);
                r.executa(S("update tb_ivendas_flex set var_import = 1, data_import = ?, nvenda = ? where cod_controle = ? and empresa = ? and idvenda = ?"),
                          marca);
            }
            r.confirma();
        } catch (...) {
            // The group is already stored here and stays so. The next run gets these orders again,
            // finds them in vendas_mobile_pendentes and only marks them.
            r.desfaz();
            throw;
        }
        de = ate;
        // Grows only after the group is committed on both sides, and stops at 128.
        grupo = std::min(grupo * 2, kGrupoMaximo);
    }
    return res;
}

} // namespace mobile
