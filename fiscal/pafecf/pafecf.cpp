#include "fiscal/pafecf/pafecf.h"

#include "fiscal/texto/texto_fixo.h"
#include "platform/db/Query.h"

#include <QDir>
#include <functional>

using namespace Qt::StringLiterals;
using texto_fixo::Linha;

namespace pafecf {

namespace {

// The platform's day zero: what a null date is written as.
const QDate kDiaZero(1899, 12, 30);

QString data(const QVariant& v)
{
    const QDate d = v.toDate();
    return (d.isValid() ? d : kDiaZero).toString(u"ddMMyyyy"_s);
}

QString tx(const db::Query& q, const char* coluna) { return q.value(QString::fromLatin1(coluna)).toString(); }

// One line break inside a text field would split its record in two.
QString uma_linha(QString s)
{
    s.replace(u"\r\n"_s, u" "_s);
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s.trimmed();
}

QString sem_pontuacao(QString s)
{
    for (const QChar c : {u'.', u'-', u'/', u' '})
        s.remove(c);
    return s;
}

QString zero_e_brancos() { return u"0     "_s; }

// Only the columns the file lays out: the tables are wide, and the export reads every row.
Resultado exporta(db::Database& db, const Pedido& p, const QString& base, const QString& ordem, const QString& arquivo,
                  const std::function<QString(const db::Query&)>& registro)
{
    Resultado r;
    QString sql = base;
    if (p.modo == Modo::Atualizados)
        sql += u" and dataalt between :pdesde and :phoje"_s;
    sql += ordem;
    db::Query q(db, sql);
    q.bind(u"pempresa"_s, p.empresa);
    if (p.modo == Modo::Atualizados) {
        q.bind(u"pdesde"_s, p.desde);
        q.bind(u"phoje"_s, p.hoje);
    }
    QStringList linhas;
    for (q.open(); !q.eof(); q.next()) {
        try {
            linhas << registro(q);
        } catch (const texto_fixo::Estouro& e) {
            r.erro = texto_fixo::mensagem_estouro(arquivo, int(linhas.size()) + 2, e);
            return r;
        }
    }
    if (linhas.isEmpty())
        return r;
    linhas.prepend(u"LIMPAR"_s);
    r.linhas = linhas;
    r.erro = texto_fixo::grava(QDir(p.pasta.trimmed()).filePath(arquivo), linhas);
    r.gravado = !r.erro;
    return r;
}

} // namespace

Resultado exporta_clientes_ecf(db::Database& db, const Pedido& p)
{
    return exporta(
        db, p, u"select cod, tipo, razao, fantasia, datacad, datanasc, dataalt, fone1, fone2, email1, endereco, numero, complemento,"
              " bairro, cidade, uf, cep, ie, rg, cnpjcpf, anotacoes, limitecred"
              " from clientes where empresa = :pempresa and cnpjcpf <> ''"_s, u" order by razao"_s, u"cliente.txt"_s,
        [](const db::Query& q) {
            const QVariant alt = q.value(u"DATAALT"_s);
            return Linha()
                .codigo(u"COD"_s, tx(q, "COD"), 20)
                .texto(tx(q, "TIPO"), 1)
                .texto(tx(q, "RAZAO").trimmed(), 50)
                .texto(tx(q, "FANTASIA").trimmed(), 30)
                .fixo(data(q.value(u"DATACAD"_s)))
                .fixo(data(q.value(u"DATANASC"_s)))
                .fixo(kDiaZero.toString(u"ddMMyyyy"_s) + u"0001"_s)
                .fixo(data(alt) + u"0000"_s)
                .codigo(u"FONE1"_s, tx(q, "FONE1"), 14)
                .codigo(u"FONE2"_s, tx(q, "FONE2"), 14)
                .texto(tx(q, "EMAIL1"), 50)
                .texto(tx(q, "ENDERECO"), 50)
                .codigo(u"NUMERO"_s, tx(q, "NUMERO").trimmed(), 6, true)
                .texto(tx(q, "COMPLEMENTO"), 30)
                .texto(tx(q, "BAIRRO"), 30)
                .texto(tx(q, "CIDADE"), 30)
                .codigo(u"UF"_s, tx(q, "UF"), 2)
                .codigo(u"CEP"_s, tx(q, "CEP"), 9)
                .brancos(80)
                .codigo(tx(q, "TIPO") == u"J"_s ? u"IE"_s : u"RG"_s, sem_pontuacao(tx(q, tx(q, "TIPO") == u"J"_s ? "IE" : "RG")), 20)
                .codigo(u"CNPJCPF"_s, tx(q, "CNPJCPF"), 20)
                .brancos(65)
                .texto(uma_linha(tx(q, "ANOTACOES")), 80)
                .fixo(u"9"_s)
                .numero(u"LIMITECRED"_s, q.value(u"LIMITECRED"_s).toDouble(), 8, 2)
                .brancos(16)
                .fixo(zero_e_brancos())
                .brancos(30)
                .fixo(zero_e_brancos())
                .brancos(30)
                .fixo(u"000000"_s)
                .fixo(u"000000"_s)
                .texto();
        });
}

Resultado exporta_produtos_ecf(db::Database& db, const Pedido& p)
{
    return exporta(
        db, p, u"select nprod, codbarras, descricao, unvenda, precovenda, idst, icms, prodprop, grupocod, grupo, marca, situacao,"
              " ncmsh, qtdedisp from produtos where empresa = :pempresa"_s, u" order by descricao"_s, u"produto.txt"_s,
        [](const db::Query& q) {
            QString st = tx(q, "IDST");
            if (st.trimmed().isEmpty())
                st = u"F"_s;
            if (st.size() != 1)
                throw texto_fixo::Estouro(u"IDST"_s);
            const QVariant icms = q.value(u"ICMS"_s);
            Linha l;
            l.codigo(u"NPROD"_s, tx(q, "NPROD").trimmed(), 20)
                .codigo(u"CODBARRAS"_s, tx(q, "CODBARRAS"), 20)
                .texto(tx(q, "DESCRICAO").trimmed(), 40)
                .brancos(20)
                .texto(tx(q, "UNVENDA"), 4)
                .numero(u"PRECOVENDA"_s, q.value(u"PRECOVENDA"_s).toDouble(), 9, 3)
                .fixo(u"000000"_s)
                .fixo(st);
            if (icms.isNull())
                l.fixo(u"0000"_s);
            else
                l.numero(u"ICMS"_s, icms.toDouble(), 2, 2);
            l.brancos(65)
                .fixo(u"NNNN"_s)
                .fixo(tx(q, "PRODPROP") == u"Sim"_s ? u"S"_s : u"N"_s)
                .codigo(u"GRUPOCOD"_s, tx(q, "GRUPOCOD"), 6)
                .texto(tx(q, "GRUPO"), 30)
                .fixo(zero_e_brancos())
                .brancos(30)
                .fixo(zero_e_brancos())
                .texto(tx(q, "MARCA"), 30)
                .fixo(zero_e_brancos())
                .brancos(30)
                .fixo(u"000000"_s)
                .fixo(tx(q, "SITUACAO") == u"Inativo"_s ? u"000001"_s : u"000000"_s)
                .codigo(u"NCMSH"_s, tx(q, "NCMSH"), 20)
                .fixo(u"000000"_s)
                .brancos(60)
                .fixo(u"000000"_s.repeated(8))
                .fixo(u"N"_s)
                .grandeza(u"QTDEDISP"_s, q.value(u"QTDEDISP"_s).toDouble(), 9, 3);
            return l.texto();
        });
}

Resultado exporta_vendedores_ecf(db::Database& db, const Pedido& p)
{
    Pedido todos = p;
    todos.modo = Modo::Todos; // sellers have no change range
    return exporta(
        db, todos, u"select idfuncionario, nome from funcionarios where empresa = :pempresa and status <> 'Inativo' and vendedor = 'Sim'"_s,
        u" order by nome"_s, u"vendedor.txt"_s, [](const db::Query& q) {
            return Linha().texto(tx(q, "IDFUNCIONARIO"), 6).texto(tx(q, "NOME").trimmed(), 30).texto();
        });
}

QString linha_exportacao(const QDateTime& agora)
{
    return u"Ultima Exportação: "_s + agora.date().toString(u"dd/MM/yyyy"_s) + u" - "_s + agora.time().toString(u"hh:mm:ss"_s);
}

} // namespace pafecf
