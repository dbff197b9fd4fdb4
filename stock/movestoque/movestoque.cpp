#include "stock/movestoque/movestoque.h"

#include "core/documentos/linhas.h"
#include "core/documentos/validacao.h"
#include "platform/db/Error.h"
#include "platform/db/Consulta.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Unidade.h"
#include "stock/seriais/seriais.h"

#include <QNetworkInterface>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace movestoque {

using db::le_linhas;

QString busca_movimentos(const Filtro& f, QVariantHash& p)
{
    QString sql = u"select * from prodmov where empresa = :pempresa and data between :de and :ate"_s;
    p.insert(u"pempresa"_s, f.empresa);
    p.insert(u"de"_s, f.de);
    p.insert(u"ate"_s, f.ate);
    if (f.status != Status::Todos) {
        sql += u" and status = :status"_s;
        p.insert(u"status"_s, f.status == Status::EmAndamento ? movimento::emAndamento : movimento::concluido);
    }
    if (f.tipo != Tipo::Ambos) {
        sql += u" and tipo = :tipo"_s;
        p.insert(u"tipo"_s, f.tipo == Tipo::Entradas ? movimento::entrada : movimento::saida);
    }
    if (!f.texto.isEmpty() && f.campo != Campo::Nenhum) {
        const QString t = db::likeEscape(f.texto);
        switch (f.campo) {
        case Campo::Nenhum: break;
        case Campo::Codigo:
            sql += u" and codigo like "_s + db::searchParam(u"texto"_s) + u" escape '\\'"_s;
            p.insert(u"texto"_s, u"%"_s + t);
            break;
        case Campo::NumeroPedido:
            sql += u" and numeropedido like "_s + db::searchParam(u"texto"_s) + u" escape '\\'"_s;
            p.insert(u"texto"_s, u"%"_s + t);
            break;
        case Campo::Responsavel:
            sql += u" and responsavel like "_s + db::searchParam(u"texto"_s) + u" escape '\\'"_s;
            p.insert(u"texto"_s, u"%"_s + t + u"%"_s);
            break;
        case Campo::Historico:
            sql += u" and upper(historico) like "_s + db::searchParam(u"texto"_s) + u" escape '\\'"_s;
            p.insert(u"texto"_s, u"%"_s + db::likeEscape(f.texto.trimmed().toUpper()) + u"%"_s);
            break;
        }
    }
    return sql;
}

QString endereco_rede()
{
    QList<QNetworkInterface> ifs = QNetworkInterface::allInterfaces();
    std::sort(ifs.begin(), ifs.end(), [](const QNetworkInterface& a, const QNetworkInterface& b) { return a.name() < b.name(); });
    for (const QNetworkInterface& i : ifs) {
        if (i.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        QString hw = i.hardwareAddress();
        hw.remove(u':').remove(u'-');
        if (hw.size() == 12 && hw != u"000000000000"_s)
            return hw.toUpper();
    }
    return {};
}

QString chave_provisoria(const QString& mac, const QDateTime& agora, qint64 conexao)
{
    const QString m = QString(mac).remove(u'-');
    return m.mid(0, 4) + u'-' + m.mid(4, 4) + u'-' + m.mid(8, 4) + agora.toString(u"ddMMyyhhmmss"_s) + u'-'
           + QString::number(conexao);
}

QString nova_chave(db::Database& db)
{
    const qint64 conexao = db::scalar(db, u"select current_connection from rdb$database"_s).toLongLong();
    return chave_provisoria(endereco_rede(), QDateTime::currentDateTime(), conexao);
}

std::optional<Produto> produto_por_codigo(db::Database& db, int empresa, const QString& codigo)
{
    const auto r = le_linhas(db,
                      u"select first 1 nprod, descricao, codbarras from produtos where nprod like "_s + db::searchParam(u"c"_s)
                          + u" escape '\\' and situacao = 'Ativo' and empresa = :pempresa order by nprod"_s,
                      {{u"c"_s, u"%"_s + db::likeEscape(codigo)}, {u"pempresa"_s, empresa}});
    if (r.empty())
        return std::nullopt;
    return Produto{r[0].value(u"NPROD"_s).toString(), r[0].value(u"DESCRICAO"_s).toString(), r[0].value(u"CODBARRAS"_s).toString()};
}

std::optional<Produto> produto_por_barras(db::Database& db, int empresa, const QString& barras)
{
    if (barras.isEmpty())
        return std::nullopt;
    const auto r = le_linhas(db,
                      u"select first 1 nprod, descricao, codbarras from produtos where codbarras = "_s + db::searchParam(u"b"_s)
                          + u" and situacao = 'Ativo' and empresa = :pempresa"_s,
                      {{u"b"_s, barras}, {u"pempresa"_s, empresa}});
    if (r.empty() || r[0].value(u"DESCRICAO"_s).toString().isEmpty())
        return std::nullopt;
    return Produto{r[0].value(u"NPROD"_s).toString(), r[0].value(u"DESCRICAO"_s).toString(), r[0].value(u"CODBARRAS"_s).toString()};
}

std::optional<Leitura> le_leitura(const QString& texto, QString* erro)
{
    const auto l = documentos::le_qtde_codigo(texto, erro);
    if (!l)
        return std::nullopt;
    if (const QString recusa = documentos::Validacao().numero(l->qtde, u"Qtde"_s).texto(); !recusa.isEmpty()) {
        if (erro)
            *erro = recusa;
        return std::nullopt;
    }
    return Leitura{l->qtde, l->codigo};
}

QString recusa_saida(db::Database& db, int empresa, const QString& nprod, const money::Decimal& qtde, bool permiteNegativo)
{
    if (permiteNegativo)
        return {};
    const auto r = le_linhas(db, u"select nprod, qtdedisp, descricao, controlaestoque from produtos where empresa = :pempresa and nprod = :n"_s,
                      {{u"pempresa"_s, empresa}, {u"n"_s, nprod}});
    if (r.empty())
        return {};
    const money::Decimal estoque = documentos::decimal(r[0].value(u"QTDEDISP"_s));
    if (!documentos::qtde_excede(qtde, estoque))
        return {};
    return r[0].value(u"DESCRICAO"_s).toString() + u"\nQuantidade a retirar é maior que a quantidade em estoque.\n"_s
           + u"Quantidade desse produto em estoque = "_s + estoque.curto();
}

Linha linha(const QString& codbarras, const QString& nprod, const QString& descricao, const money::Decimal& qtde)
{
    Linha l;
    l.extras[u"CODBARRAS"_s] = codbarras;
    l.codigo = nprod;
    l.descricao = descricao;
    l.qtde = qtde;
    return l;
}

QString valida(db::Database& db, const Linha& l)
{
    return documentos::Validacao().numero(l.qtde, u"Qtde"_s).textos(db, u"IPRODMOV"_s, {l}, u"Produto"_s).texto();
}

int inclui_linha(db::Database& db, int empresa, const QString& chave, const QString& tipo, const Linha& l)
{
    if (const QString recusa = valida(db, l); !recusa.isEmpty())
        throw db::Error(recusa);
    if (const auto recusa = recusa_unidades_serie(db, empresa, {{l.codigo, l.descricao, l.qtde}}))
        throw db::Error(*recusa);
    return db::emUnidade(db, [&] {
        const int id = int(db::nextId(db, u"GEN_IPRODMOV_ID"_s));
        db::execute(db,
                    u"insert into iprodmov (idiprodmov, codigomovimento, codbarras, nprod, descricao, qtdeent, valor, valortotal,"
                    " empresa, tipo, status) values (:id, :chave, :barras, :nprod, :descricao, :qtde, 0, 0, :pempresa, :tipo, 1)"_s,
                    {{u"id"_s, id}, {u"chave"_s, chave}, {u"barras"_s, l.extras.value(u"CODBARRAS"_s).toString().left(30)}, {u"nprod"_s, l.codigo},
                     {u"descricao"_s, l.descricao}, {u"qtde"_s, documentos::coluna(qtde_movimento(l.qtde))}, {u"pempresa"_s, empresa}, {u"tipo"_s, tipo}});
        return id;
    });
}

namespace {

QString nao_esta_em_andamento(const QString& codigo, const QString& status)
{
    return u"A movimentação %1 mudou para o status \"%2\" em outro terminal. Nada foi gravado: feche a movimentação e abra-a"
           " novamente."_s.arg(codigo, status);
}

// A saved movement is written only in the status the editor read, read again under its lock: a
// conclusion another terminal committed since the editor opened it is not added to nor taken from.
void confere_status(db::Database& db, int empresa, const QVariant& idprodmov, const QString& lido)
{
    const auto r = le_linhas(db, u"select codigo, status from prodmov where idprodmov = :id and empresa = :pempresa with lock"_s,
                             {{u"id"_s, idprodmov}, {u"pempresa"_s, empresa}});
    if (r.empty())
        throw db::Error(u"Registro não localizado!"_s);
    const QString status = r.front().value(u"STATUS"_s).toString();
    if (status != lido)
        throw db::Error(nao_esta_em_andamento(r.front().value(u"CODIGO"_s).toString(), status));
}

} // namespace

void retira_linha(db::Database& db, int empresa, int idiprodmov)
{
    db::emUnidade(db, [&] {
        // a line of a saved movement (a line still under the editor's key belongs to none)
        for (const QVariantMap& m : le_linhas(db, u"select p.idprodmov from iprodmov i join prodmov p on p.codigo = i.codigomovimento"
                                                  " and p.empresa = i.empresa where i.idiprodmov = :id and i.empresa = :pempresa"_s,
                                              {{u"id"_s, idiprodmov}, {u"pempresa"_s, empresa}}))
            confere_status(db, empresa, m.value(u"IDPRODMOV"_s), movimento::emAndamento);
        db::execute(db, u"delete from iprodmov where idiprodmov = :id and empresa = :pempresa"_s,
                    {{u"id"_s, idiprodmov}, {u"pempresa"_s, empresa}});
    });
}

std::vector<QVariantMap> linhas(db::Database& db, int empresa, const QString& codigo, const QString& chave)
{
    return le_linhas(db,
              u"select * from iprodmov where empresa = :pempresa and (codigomovimento = :codigo or codigomovimento = :chave)"
              " order by idiprodmov"_s,
              {{u"pempresa"_s, empresa}, {u"codigo"_s, codigo.isEmpty() ? QVariant() : QVariant(codigo)}, {u"chave"_s, chave}});
}

void novo_cabecalho(db::Record& cab, int empresa, const QString& tipo, const QDateTime& agora)
{
    cab.clear();
    cab.setValue(u"DATA"_s, agora.date());
    cab.setValue(u"TIPO"_s, tipo);
    cab.setValue(u"HISTORICO"_s, tipo == movimento::entrada ? u"Entrada de Mercadoria"_s : u"Saída de Mercadoria"_s);
    cab.setValue(u"QTDEITENS"_s, 0);
    cab.setValue(u"TOTALITENS"_s, 0);
    cab.setValue(u"STATUS"_s, movimento::emAndamento);
    cab.setValue(u"EMPRESA"_s, empresa);
}

bool carrega_cabecalho(db::Record& cab, int empresa, int idprodmov)
{
    return cab.load(idprodmov) && cab.value(u"EMPRESA"_s).toInt() == empresa;
}

namespace {

// Numbers a new header, counts its lines, saves it and moves the key's lines under its number.
QString salva(db::Database& db, db::Record& cab, const QString& chave)
{
    const int empresa = cab.value(u"EMPRESA"_s).toInt();
    const QString antigo = cab.value(u"CODIGO"_s).toString();
    const QVariantHash p{{u"pempresa"_s, empresa}, {u"codigo"_s, antigo.isEmpty() ? QVariant() : QVariant(antigo)}, {u"chave"_s, chave}};
    // the count of what the movement holds, whatever lines were added or removed meanwhile
    const int n = db::scalar(db,
                             u"select count(*) from iprodmov where empresa = :pempresa"
                             " and (codigomovimento = :codigo or codigomovimento = :chave)"_s,
                             p)
                      .toInt();
    cab.setValue(u"QTDEITENS"_s, n);
    QString codigo = antigo;
    if (cab.isNew())
        codigo = grava_cabecalho_movimento(db, cab);
    else
        cab.update();
    db::execute(db, u"update iprodmov set codigomovimento = :codigo where codigomovimento = :chave and empresa = :pempresa"_s,
                {{u"codigo"_s, codigo}, {u"chave"_s, chave}, {u"pempresa"_s, empresa}});
    return codigo;
}

// The stored lines as the serial picker will count them.
std::vector<LinhaSerie> linhas_serie(const std::vector<QVariantMap>& ls)
{
    std::vector<LinhaSerie> r;
    for (const QVariantMap& m : ls)
        r.push_back({m.value(u"NPROD"_s).toString(), m.value(u"DESCRICAO"_s).toString(), documentos::decimal(m.value(u"QTDEENT"_s))});
    return r;
}

} // namespace

QString valida(db::Database& db, const db::Record& cab)
{
    QVariantMap escritos; // what the save writes
    for (const QString& c : cab.changedColumns())
        escritos.insert(c, cab.value(c));
    return documentos::Validacao().data(cab.value(u"DATA"_s), u"Data"_s).textos(db, u"PRODMOV"_s, escritos).texto();
}

QString grava(db::Database& db, const db::Record& cab, const QString& chave)
{
    if (const QString recusa = valida(db, cab); !recusa.isEmpty())
        throw db::Error(recusa);
    // on a copy: a save that fails leaves the editor's header as it was, still new if it was
    db::Record c = cab;
    return db::emUnidade(db, [&] {
        if (!c.isNew())
            confere_status(db, c.value(u"EMPRESA"_s).toInt(), c.id(), c.value(u"STATUS"_s).toString());
        return salva(db, c, chave);
    });
}

std::optional<MovimentoGravado> conclui(db::Database& db, const db::Record& cab_, const QString& chave)
{
    db::Record cab = cab_;
    const int empresa = cab.value(u"EMPRESA"_s).toInt();
    const QString codigo = cab.value(u"CODIGO"_s).toString();
    const std::vector<QVariantMap> ls = linhas(db, empresa, codigo, chave);
    if (ls.empty())
        return std::nullopt;
    if (const QString recusa = valida(db, cab); !recusa.isEmpty())
        throw db::Error(recusa);
    if (const auto recusa = recusa_unidades_serie(db, empresa, linhas_serie(ls)))
        throw db::Error(*recusa);
    return db::emUnidade(db, [&] {
        if (!cab.isNew())
            confere_status(db, empresa, cab.id(), movimento::emAndamento);
        cab.setValue(u"STATUS"_s, movimento::concluido);
        const QString c = salva(db, cab, chave);
        db::execute(db,
                    u"update iprodmov i set i.status = 2 where i.codigomovimento = :codigo and i.empresa = :pempresa"
                    " and (select p.controlaestoque from produtos p where p.nprod = i.nprod and p.empresa = i.empresa) = 'Sim'"_s,
                    {{u"codigo"_s, c}, {u"pempresa"_s, empresa}});
        return std::optional<MovimentoGravado>(
            MovimentoGravado{cab.id().toInt(), c, cab.value(u"NUMEROPEDIDO"_s).toString(), empresa, cab.value(u"TIPO"_s).toString()});
    });
}

void descarta(db::Database& db, int empresa, const QString& chave)
{
    db::emUnidade(db, [&] {
        db::execute(db, u"delete from iprodmov where codigomovimento = :chave and empresa = :pempresa"_s,
                    {{u"chave"_s, chave}, {u"pempresa"_s, empresa}});
    });
}

void exclui(db::Database& db, int empresa, const QString& codigo, int idprodmov)
{
    db::emUnidade(db, [&] { exclui_movimento_estoque(db, empresa, codigo, idprodmov); });
}

QString pergunta_exclusao(const QString& tipo, const QString& codigo, const QString& historico)
{
    QString t = u"Deseja excluir o registro selecionado?\r"_s;
    if (tipo == movimento::entrada)
        t += u"Com isso os produtos que entraram no estoque, serão retirados automaticamente."_s;
    else if (tipo == movimento::saida)
        t += u"Com isso os produtos que sairam do estoque, serão adicionados automaticamente."_s;
    return t + u"\r\rCódigo: "_s + codigo + u"\rHistórico: "_s + historico;
}

std::vector<LinhaComLote> linhas_com_lote(db::Database& db, int empresa, const QString& codigo)
{
    std::vector<LinhaComLote> r;
    for (const QVariantMap& m : le_linhas(db,
                                   u"select i.idiprodmov, i.nprod, i.descricao, i.tipo, i.qtdeent from iprodmov i"
                                   " inner join produtos p on p.nprod = i.nprod and p.empresa = i.empresa"
                                   " where i.codigomovimento = :codigo and p.controlalote = 'Sim' and i.empresa = :pempresa"
                                   " order by i.idiprodmov"_s,
                                   {{u"codigo"_s, codigo}, {u"pempresa"_s, empresa}}))
        r.push_back({m.value(u"IDIPRODMOV"_s).toInt(), m.value(u"NPROD"_s).toString(), m.value(u"DESCRICAO"_s).toString(),
                     m.value(u"TIPO"_s).toString(), documentos::decimal(m.value(u"QTDEENT"_s))});
    return r;
}

} // namespace movestoque
