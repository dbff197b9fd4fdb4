/*
 * Corrects one product's stock on hand and moves quantities of several products from one company
 * to another. Both writers, grava_acerto() and transfere(), run as one unit, take their lock
 * before reading what they decide on, and refuse by throwing db::Error. Stock changes go through
 * gera_movimento_estoque(), except for the adjustment that writes the figure directly. The name
 * and code lookups serve callers, and produto_empresa() is also the existence test behind
 * faltantes() and the copy step. The codes transfere() may copy come in as an argument, so the
 * user's consent has to be obtained before the call.
 */
#include "stock/acerto/acerto.h"

#include "core/documentos/linhas.h"
#include "core/trava_produtos.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "stock/movimentos/movimentos.h"

#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace acerto {

// Columns are read by position, so the select list and the fields of Produto must change together.
// An id without a row gives nullopt, which grava_acerto() turns into an error.
std::optional<Produto> le_produto(db::Database& db, int idproduto)
{
    db::Query q(db, u"select first 1 idproduto, empresa, nprod, descricao, qtdedisp, controlaestoque from produtos"
                    " where idproduto = :id"_s);
    q.bind(u"id"_s, idproduto).open();
    if (q.eof())
        return std::nullopt;
    return Produto{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                   documentos::decimal(q.value(4)), q.value(5).toString()};
}

QString pergunta_acerto(const money::Decimal& atual, const money::Decimal& nova)
{
    return u"Confirma a alteração da qtde em estoque?\r\rQtde Atual: "_s + atual.curto() + u"\rNova Qtde: "_s + nova.curto();
}

Acerto grava_acerto(db::Database& db, int idproduto, const money::Decimal& nova, bool comMovimento, const QDate& hoje)
{
    return db::emUnidade(db, [&] {
        // the row locked for the unit: the figure compared is the one the difference is taken from
        db::execute(db, u"update produtos set qtdedisp = qtdedisp where idproduto = :id"_s, {{u"id"_s, idproduto}});
        const auto p = le_produto(db, idproduto);
        if (!p)
            throw db::Error(u"Registro não localizado!"_s);
        // The company tested is the one on the locked row, not one named by the caller, and the
        // test comes before any figure changes.
        if (const auto recusa = recusa_empresa(p->empresa))
            throw db::Error(*recusa);
        // Equal figures leave here, so a movement of quantity zero is never generated.
        if (p->qtdedisp == nova)
            return Acerto::Nada;
        // This path overwrites the quantity and leaves no movement behind to explain the change.
        if (!comMovimento) {
            db::execute(db, u"update produtos set qtdedisp = :q where idproduto = :id"_s,
                        {{u"q"_s, documentos::coluna(nova)}, {u"id"_s, idproduto}});
            return Acerto::Direto;
        }
        const bool entrada = nova > p->qtdedisp;
        Movimento m;
        m.empresa = p->empresa;
        m.tipo = entrada ? movimento::entrada : movimento::saida;
        m.historico = u"Acerto de Estoque"_s;
        m.data = hoje;
        m.qtdeitens = 1;
        m.totalitens = 0;
        m.status = movimento::concluido;
        // The difference is taken in the direction of the movement, so the quantity is positive
        // both ways. With 10 in stock, a new figure of 7 gives an exit of 3, and 12 gives an entry
        // of 2.
        const money::Decimal dif = entrada ? nova - p->qtdedisp : p->qtdedisp - nova;
        m.linhas.push_back({p->nprod, p->descricao, dif, 0, 0, {}});
        gera_movimento_estoque(db, m);
        return Acerto::Movimento;
    });
}

QString nome_empresa(db::Database& db, int idempresa)
{
    return db::scalar(db, u"select razao from empresa where idempresa = :id"_s, {{u"id"_s, idempresa}}).toString();
}

// An employee who exists but is not marked as salesman gives the same empty result as an unknown
// id, so a caller cannot tell the two apart.
QString nome_vendedor(db::Database& db, int empresa, int idfuncionario)
{
    return db::scalar(db, u"select nome from funcionarios where empresa = :pempresa and vendedor = 'Sim' and idfuncionario = :id"_s,
                      {{u"pempresa"_s, empresa}, {u"id"_s, idfuncionario}})
        .toString();
}

// Should the code be repeated within the company, one row is taken, with no order defined between
// them.
std::optional<std::pair<QString, QString>> produto_empresa(db::Database& db, int empresa, const QString& nprod)
{
    db::Query q(db, u"select first 1 nprod, descricao from produtos where empresa = :pempresa and nprod = "_s + db::searchParam(u"n"_s));
    q.bind(u"pempresa"_s, empresa).bind(u"n"_s, nprod).open();
    if (q.eof())
        return std::nullopt;
    return std::make_pair(q.value(0).toString(), q.value(1).toString());
}

// The names are tested first: an id whose company was not found has an empty name and is refused
// as not filled in. The ids are compared as trimmed text, so "3 " and "3" count as the same
// company.
QString recusa_empresas(const QString& idOrigem, const QString& nomeOrigem, const QString& idDestino, const QString& nomeDestino)
{
    if (nomeOrigem.trimmed().isEmpty() || nomeDestino.trimmed().isEmpty())
        return u"Empresa origem e destino de preenchimento obrigatório!"_s;
    if (idOrigem.trimmed() == idDestino.trimmed())
        return u"Empresa origem e destino não podem ser iguais."_s;
    return {};
}

QString pergunta_transferencia(int origem, const QString& nomeOrigem, int destino, const QString& nomeDestino)
{
    return u"Confirma transferência entre estoques?\r\rEmpresa Origem: "_s + QString::number(origem) + u" - "_s + nomeOrigem
           + u"\rEmpresa Destino: "_s + QString::number(destino) + u" - "_s + nomeDestino;
}

QString pergunta_copia(const LinhaTransf& l)
{
    return u"Produto não localizado na empresa destino.\r\rProduto: "_s + l.nprod + u" / "_s + l.descricao
           + u"\r\rAperte SIM para o sistema cadastrar automaticamente o produto na empresa destino.\r"_s
           + u"Aperte NÃO para encerrar a operação."_s;
}

// Returns row indexes rather than codes, so the row's description is at hand for pergunta_copia().
// Rows A, B, A, C with only B in the target give 0 and 3. No lock is held here, so the answer may
// be out of date by the time transfere() runs.
std::vector<int> faltantes(db::Database& db, const Transferencia& t)
{
    std::vector<int> r;
    QSet<QString> vistos;
    for (int i = 0; i < int(t.linhas.size()); ++i) {
        const QString& n = t.linhas[size_t(i)].nprod;
        if (vistos.contains(n))
            continue;
        vistos.insert(n);
        if (!produto_empresa(db, t.destino, n))
            r.push_back(i);
    }
    return r;
}

namespace {

// The columns a copied product takes from its source row, those of them this database has.
QStringList colunas_copiadas(db::Database& db)
{
    // IDPRODUTO, EMPRESA and QTDEDISP are left out because the insert in transfere() sets them
    // itself; listing one here would name it twice in that statement. The names are joined into
    // the SQL text, so they must stay constants.
    static const QStringList todas{
        u"ALIQ_COFINS"_s, u"ALIQ_PIS"_s, u"ANOTA"_s, u"BCICMS"_s, u"CATEGORIA"_s, u"CFOPESTADO"_s, u"CFOPFORAESTADO"_s,
        u"CLASSE"_s, u"CNPJPROD"_s, u"CODBARRAS"_s, u"CONTROLAESTOQUE"_s, u"CONTROLASERIAL"_s, u"CSTCOFINS"_s, u"CSTICMS"_s,
        u"CSTIPI"_s, u"CSTPIS"_s, u"DATAALT"_s, u"DATACAD"_s, u"DESCRICAO"_s, u"DESCRICAOGERAL"_s, u"FABRICANTE"_s,
        u"FATCONVERSAO"_s, u"GRUPO"_s, u"GRUPOCOD"_s, u"ICMS"_s, u"IDST"_s, u"IMAGEM"_s, u"IMAGEMEXT"_s, u"IPI"_s,
        u"LOCALIZA"_s, u"MARCA"_s, u"NCMSH"_s, u"NPROD"_s, u"ORIGEM"_s, u"PESOB"_s, u"PESOL"_s, u"PLUCRO"_s, u"PLUCRO2"_s,
        u"PLUCRO3"_s, u"PRECOCOMPRA"_s, u"PRECOCOMPRA_IDCOMPRA"_s, u"PRECOCOMPRA_OLD"_s, u"PRECOCUSTO"_s, u"PRECOVENDA"_s,
        u"PRECOVENDA2"_s, u"PRECOVENDA3"_s, u"PRODPROP"_s, u"PRODUCAOESCOLHA"_s, u"QTDEMIN"_s, u"QTDEPRODUCAO"_s,
        u"REFORIGI"_s, u"SITUACAO"_s, u"SUBGRUPO"_s, u"SUBGRUPOCOD"_s, u"UNCOMPRA"_s, u"UNVENDA"_s, u"VAR_MOBILE"_s,
        u"VAR_PAF"_s, u"COMISSAO"_s, u"PRECOCOMPRA2"_s, u"PRECOCOMPRA2_OLD"_s};
    // Firebird pads system names with blanks and stores unquoted ones in upper case. Without the
    // trim, or with lower case names in the list, the comparison would find no column.
    db::Query q(db, u"select trim(rdb$field_name) from rdb$relation_fields where rdb$relation_name = 'PRODUTOS'"_s);
    q.open();
    QSet<QString> existe;
    for (; !q.eof(); q.next())
        existe.insert(q.value(0).toString());
    QStringList r;
    for (const QString& c : todas)
        if (existe.contains(c))
            r << c;
    return r;
}

// The next product id from the generator. A generator left behind the table's ids (rows once
// numbered by the highest id + 1) is moved past them rather than handing out an id in use.
qint64 id_produto(db::Database& db)
{
    // Firebird generators stand outside the transaction, so a unit that is rolled back leaves a
    // gap in the ids, not a repeated number.
    qint64 n = db::scalar(db, u"select gen_id(gen_produtos_id, 1) from rdb$database"_s).toLongLong();
    if (db::scalar(db, u"select count(*) from produtos where idproduto = :id"_s, {{u"id"_s, n}}).toInt() == 0)
        return n;
    // The step carries the generator to one past the highest id. If it gave 50, which is in use,
    // and the highest is 120, the step is 71 and the result 121. A number drawn elsewhere in
    // between only pushes the result higher.
    const qint64 maior = db::scalar(db, u"select max(idproduto) from produtos"_s).toLongLong();
    return db::scalar(db, u"select gen_id(gen_produtos_id, cast(:passo as bigint)) from rdb$database"_s, {{u"passo"_s, maior - n + 1}}).toLongLong();
}

// A user restricted to a company moves goods out of it only; into another is what a transfer is for.
void confere_origem(const Transferencia& t)
{
    if (const auto recusa = recusa_empresa(t.origem))
        throw db::Error(*recusa);
}

// Exit and entry are built from the same rows and differ only in company and type, so the quantity
// leaving one side equals the quantity reaching the other. Quantities are not negated for the
// exit; the type carries the direction.
Movimento movimento_transf(const Transferencia& t, bool entrada)
{
    Movimento m;
    m.empresa = entrada ? t.destino : t.origem;
    m.tipo = entrada ? movimento::entrada : movimento::saida;
    m.historico = u"Transferência de Mercadoria"_s;
    m.data = t.data;
    m.qtdeitens = int(t.linhas.size());
    m.totalitens = 0;
    m.status = movimento::concluido;
    m.responsavel = t.responsavel;
    for (const LinhaTransf& l : t.linhas)
        m.linhas.push_back({l.nprod, l.descricao, l.qtde, 0, 0, {}});
    return m;
}

// What of `copiar` the target still lacks, looked up again under its lock: another terminal's
// transfer or clone may have created a code since the user was asked.
std::vector<QString> ainda_faltantes(db::Database& db, const Transferencia& t, const std::vector<QString>& copiar, int esperaMs)
{
    // The lock has to come before the lookups. Taken after them, it would let another terminal
    // insert a code between the check and the copy.
    trava_produtos_empresa(db, t.destino, CadastroProdutos::Transferencia, esperaMs);
    std::vector<QString> r;
    // A code repeated in the list is kept once, otherwise it would be inserted twice.
    for (const QString& nprod : copiar)
        if (std::find(r.begin(), r.end(), nprod) == r.end() && !produto_empresa(db, t.destino, nprod))
            r.push_back(nprod);
    return r;
}

} // namespace

void transfere(db::Database& db, const Transferencia& t, const std::vector<QString>& copiar, int esperaMs)
{
    db::emUnidade(db, [&] {
        // Refuses before waiting for the lock on the target's products.
        confere_origem(t);
        const std::vector<QString> faltam = ainda_faltantes(db, t, copiar, esperaMs);
        if (!faltam.empty()) {
            const QString cols = colunas_copiadas(db).join(u", "_s);
            // One column string serves both the insert and the select, which keeps the positions
            // matched. The copy starts with quantity 0 because the entry movement below brings the
            // goods in. The casts give the parameters a type, which Firebird cannot infer in a
            // select list.
            for (const QString& nprod : faltam) {
                // the id from the generator: two terminals copying at once never take the same one
                db::execute(db,
                            u"insert into produtos (idproduto, empresa, qtdedisp, "_s + cols + u") select first 1 cast(:id as integer), cast(:destino as integer), 0, "_s
                                + cols + u" from produtos where empresa = :origem and nprod = :nprod"_s,
                            {{u"id"_s, id_produto(db)}, {u"destino"_s, t.destino}, {u"origem"_s, t.origem}, {u"nprod"_s, nprod}});
            }
        }
        // Exit first, then entry, and both after the copies, so that the target has its product
        // rows when the entry is generated.
        for (bool entrada : {false, true}) {
            // The returned id ties the update below to the movement just written. An empty note is
            // stored as null and a longer one is cut to 2000 characters.
            const MovimentoGravado g = gera_movimento_estoque(db, movimento_transf(t, entrada));
            // the note typed on the form goes with both movements
            db::execute(db, u"update prodmov set idvenda = 0, idtroca = 0, idcompra = 0, obs = :obs where idprodmov = :id"_s,
                        {{u"id"_s, g.idprodmov}, {u"obs"_s, t.obs.isEmpty() ? QVariant() : QVariant(t.obs.left(2000))}});
        }
    });
}

} // namespace acerto
