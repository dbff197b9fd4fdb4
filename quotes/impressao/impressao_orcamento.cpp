#include "quotes/impressao/impressao_orcamento.h"

#include "core/config.h"
#include "core/documentos/linhas.h"
#include "core/impressos/impressos.h"
#include "platform/db/Consulta.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Format.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

namespace orcimp {

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

using documentos::decimal;
using money::Decimal;

const QString kSecao = QStringLiteral("orcamento");

QString data_br(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString ou(const QString& t, const char* padrao) { return t.isEmpty() ? T(padrao) : t; }

QString linha_texto(const QVariantMap& l, const char* c) { return l.value(T(c)).toString(); }

QString quantidade_a4(const QVariant& v) { return v.isNull() ? QString() : decimal(v).curto(); }

// The client's lines of "A4 1 via".
std::vector<report::Printout::FieldRow> campos_cliente(const Orcamento& q, const Config& c, bool rgIe)
{
    const QString tipo = q.o("CLI_TIPO");
    const QString doc = tipo == u"F" ? T("CPF:") : tipo == u"J" ? T("CNPJ:") : T("CPF/CNPJ:");
    QString endereco = q.o("CLI_ENDERECO");
    if (!q.o("CLI_NUMERO").isEmpty())
        endereco += T(", ") + q.o("CLI_NUMERO");
    QString cidade = q.o("CLI_CIDADE");
    if (!q.o("CLI_UF").isEmpty())
        cidade += T(" / ") + q.o("CLI_UF");
    report::Printout::FieldRow docs{{doc, q.o("CLI_CPF")}};
    if (rgIe)
        docs.push_back({tipo == u"J" ? T("IE:") : T("RG:"), q.o("CLI_IE")});
    std::vector<report::Printout::FieldRow> r{
        {{T("Razão Social / Nome:"), q.o("NOMECLI")}},
        docs,
        {{T("Endereço:"), endereco, 120}, {T("Bairro:"), q.o("CLI_BAIRRO")}},
        {{T("Telefone:"), q.o("CLI_FONE"), 60}, {T("Cidade:"), cidade}, {T("CEP:"), q.o("CLI_CEP"), 35}},
        {{T("E-mail:"), q.o("CLI_EMAIL")}},
        {{T("Emissão:"), data_br(q.v("DATA")), 60}, {T("Validade:"), q.o("VALIDADE"), 60}, {T("A/C:"), q.o("AC")}},
    };
    if (c.adicionais) {
        QStringList partes;
        for (int i = 0; i < 3; ++i) {
            const QString valor = q.o(i == 0 ? "CAMPO1" : i == 1 ? "CAMPO2" : "CAMPO3");
            if (!valor.isEmpty())
                partes << c.campos[size_t(i)] + T(": ") + valor + (i < 2 ? T("    ") : QString());
        }
        if (!partes.isEmpty())
            r.push_back({{QString(), partes.join(QString())}});
    }
    return r;
}

bool nao_zero(const QVariant& v) { return !decimal(v).zero(); }

} // namespace

QString Orcamento::o(const char* coluna) const { return orcamento.value(QString::fromLatin1(coluna)).toString(); }
QVariant Orcamento::v(const char* coluna) const { return orcamento.value(QString::fromLatin1(coluna)); }

std::optional<Orcamento> le_orcamento(db::Database& db, int empresa, const QVariant& idorcamento)
{
    if (!idorcamento.isValid() || idorcamento.isNull() || idorcamento.toInt() == 0)
        return std::nullopt;
    const auto cab = db::le_linhas(db, T("select * from orcamento where idorcamento = :id and empresa = :e"),
                                   {{T("id"), idorcamento}, {T("e"), empresa}}, 1);
    if (cab.empty())
        return std::nullopt;
    Orcamento q;
    q.orcamento = cab.front();
    const QVariantHash p{{T("e"), empresa}, {T("n"), q.numero()}};
    const auto cli = db::le_linhas(db, T("select * from clientes where empresa = :e and cod = :c"),
                                   {{T("e"), empresa}, {T("c"), q.o("IDCLIENTE")}}, 1);
    if (!cli.empty())
        q.cliente = cli.front();
    q.produtos = db::le_linhas(db, T("select i.*, p.imagem, p.imagemext from iorcamento i left join produtos p"
                                     " on p.nprod = i.nprod and p.empresa = i.empresa"
                                     " where i.empresa = :e and i.norcamento = :n order by i.idiorcamento"), p);
    q.servicos = db::le_linhas(db, T("select * from iorcamento2 where empresa = :e and norcamento = :n order by idiorcamento2"), p);
    return q;
}

Config Config::atual()
{
    const auto col = [](const char* n) { return config::coluna(QString::fromLatin1(n)); };
    Config c;
    c.cabecalho = config::cabecalho();
    c.casas = config::casas_decimais_produto();
    c.ipi = col("O_CALCIPI") != u"N";
    c.icmsst = col("O_CALCICMSST") != u"N";
    c.adicionais = col("O_VABA_CLIENTE") == u"S";
    c.campos = {col("O_CAMPO1"), col("O_CAMPO2"), col("O_CAMPO3")};
    c.colunasCupom = col("V_MOD_CUPOMCOL").trimmed().toInt();
    c.timbrado = col("TIMB_ORCAMENTO") == u"S";
    return c;
}

// ---- config.ini ---------------------------------------------------------------------------------

namespace {

struct Chave
{
    const char* nome;
    bool Opcoes::Colunas::*coluna;
};
const Chave kItens[] = {{"cod", &Opcoes::Colunas::cod},         {"un", &Opcoes::Colunas::un},
                        {"unitario", &Opcoes::Colunas::unitario}, {"qtde", &Opcoes::Colunas::qtde},
                        {"total", &Opcoes::Colunas::total},       {"totalg", &Opcoes::Colunas::totalg}};

bool marca(const ini::IniFile& f, const QString& k) { return f.read(kSecao, k).trimmed() != u"0"; }
QString flag(bool b) { return b ? T("-1") : T("0"); }

} // namespace

Opcoes le_opcoes(const QString& configIni)
{
    ini::IniFile f(configIni);
    Opcoes o;
    o.titulo = f.read(kSecao, T("titulo"));
    o.tituloItens = f.read(kSecao, T("titulo_itens"));
    o.tituloServicos = f.read(kSecao, T("titulo_servicos"));
    o.tituloObs = f.read(kSecao, T("titulo_obs"));
    for (const Chave& k : kItens) {
        o.itens.*k.coluna = marca(f, T("itens_") + QString::fromLatin1(k.nome));
        o.servicos.*k.coluna = marca(f, T("serv_") + QString::fromLatin1(k.nome));
    }
    o.rgIe = marca(f, T("itens_total2"));
    o.totais = marca(f, T("totais"));
    o.assCliente = marca(f, T("ass_cliente"));
    o.assEmitente = marca(f, T("ass_emitente"));
    o.modelo = f.read(kSecao, T("modelo_imp"));
    return o;
}

bool grava_opcoes(const QString& configIni, const Opcoes& o)
{
    ini::IniFile f(configIni);
    f.write(kSecao, T("titulo"), o.titulo);
    f.write(kSecao, T("titulo_itens"), o.tituloItens);
    f.write(kSecao, T("titulo_servicos"), o.tituloServicos);
    f.write(kSecao, T("titulo_obs"), o.tituloObs);
    for (const Chave& k : kItens) {
        f.write(kSecao, T("itens_") + QString::fromLatin1(k.nome), flag(o.itens.*k.coluna));
        f.write(kSecao, T("serv_") + QString::fromLatin1(k.nome), flag(o.servicos.*k.coluna));
    }
    f.write(kSecao, T("itens_total2"), flag(o.rgIe));
    f.write(kSecao, T("totais"), flag(o.totais));
    f.write(kSecao, T("ass_cliente"), flag(o.assCliente));
    f.write(kSecao, T("ass_emitente"), flag(o.assEmitente));
    f.write(kSecao, T("modelo_imp"), o.modelo);
    return f.saveAs(configIni);
}

QString pasta_modelos(const QString& pastaPrograma)
{
    return QDir(pastaPrograma).filePath(T("arquivos/orcamentos_custom"));
}

QStringList carrega_modelos(const QString& pasta)
{
    QStringList r{T("A4 1 via"), T("A4 2 vias"), T("Cupom")};
    const QDir d(pasta);
    for (const QFileInfo& f : d.entryInfoList({T("*.fr3")}, QDir::Files))
        r << f.completeBaseName();
    QCollator col(QLocale(QLocale::Portuguese, QLocale::Brazil));
    col.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(r.begin(), r.end(), [&](const QString& a, const QString& b) { return col.compare(a, b) < 0; });
    return r;
}

QString arquivo_modelo(const QString& pastaPrograma, const QString& modelo)
{
    // a name from config.ini stays a file of the template folder
    if (modelo.isEmpty() || modelo.contains(u'/') || modelo.contains(u'\\') || modelo.contains(T("..")) || modelo.contains(u':'))
        return {};
    return QDir(pasta_modelos(pastaPrograma)).filePath(modelo + T(".fr3"));
}

// stored amounts printed from their exact decimal, never through a double
static QString exato(const QVariant& v, const QString& mascara)
{
    const int casas = report::maskDecimals(mascara);
    QString t = decimal(v).texto(casas);
    t.remove(u',');
    return report::formatUnits(t.toLongLong(), casas, mascara);
}
QString dinheiro(const QVariant& v) { return exato(v, T("R$ #,##0.00")); }
QString preco(const QVariant& v, int casas) { return exato(v, impressos::mascara_preco(casas)); }

// ---- A4 ----------------------------------------------------------------------------------------

report::Printout a4_uma_via(const Orcamento& q, const Config& c, const Opcoes& op, bool email)
{
    report::Printout p;
    p.name = T("Orçamento");
    p.title = ou(op.titulo, "ORÇAMENTO") + T(" - Nº ") + q.numero();
    p.header = c.cabecalho;
    while (!p.header.isEmpty() && p.header.back().trimmed().isEmpty())
        p.header.removeLast();
    p.fields = campos_cliente(q, c, email || op.rgIe);
    p.intro = q.o("INTRO");
    p.introCentred = !email && op.introCentro;

    const bool semImpostos = !c.ipi && !c.icmsst;
    const auto monta = [&](const std::vector<QVariantMap>& linhas, bool produtos) {
        const Opcoes::Colunas& sw = produtos ? op.itens : op.servicos;
        report::Printout::Table t;
        if (linhas.empty())
            return t;
        t.title = produtos ? ou(op.tituloItens, "ITENS") : ou(op.tituloServicos, "SERVIÇOS");
        const auto dir = Qt::AlignRight;
        std::vector<std::pair<report::Printout::Column, std::function<QString(const QVariantMap&)>>> cols;
        if (sw.cod)
            cols.push_back({{T("Código/Item"), 21}, [produtos](const QVariantMap& l) { return linha_texto(l, produtos ? "NPROD" : "NSERV"); }});
        cols.push_back({{produtos ? T("Descrição dos Produtos") : T("Descrição dos Serviços"), 0, Qt::AlignLeft, true},
                        [](const QVariantMap& l) {
                            const QString obs = linha_texto(l, "OBS");
                            return linha_texto(l, "DESCRICAO") + (obs.isEmpty() ? QString() : T("\nObservações: ") + obs);
                        }});
        if (sw.un)
            cols.push_back({{T("UN"), 8}, [](const QVariantMap& l) { return linha_texto(l, "UN"); }});
        if (sw.qtde)
            cols.push_back({{T("Qtde."), 11, dir}, [](const QVariantMap& l) { return quantidade_a4(l.value(T("QTDE"))); }});
        if (sw.unitario)
            cols.push_back({{T("Unitário"), 22, dir}, [produtos, &c](const QVariantMap& l) {
                                return preco(l.value(produtos ? T("VALORPROD") : T("VALORSERV")), c.casas);
                            }});
        if (sw.total)
            cols.push_back({{T("Valor Total"), 22, dir}, [](const QVariantMap& l) { return dinheiro(l.value(T("VALORTOTAL"))); }});
        // the taxes in a second row under the prices; none when both estimates are off
        decltype(cols) cols2;
        if (produtos && !semImpostos) {
            cols2.push_back({{QString(), 0}, [](const QVariantMap&) { return QString(); }});
            if (c.ipi)
                cols2.push_back({{T("IPI"), 22, dir}, [](const QVariantMap& l) { return dinheiro(l.value(T("IPI"))); }});
            if (c.icmsst)
                cols2.push_back({{T("ICMS ST"), 22, dir}, [](const QVariantMap& l) { return dinheiro(l.value(T("ICMSST"))); }});
            cols2.push_back({{T("c/ Impostos"), 22, dir}, [](const QVariantMap& l) { return dinheiro(l.value(T("VIPI"))); }});
        }
        for (const auto& [col, valor] : cols)
            t.columns.push_back(col);
        for (const auto& [col, valor] : cols2)
            t.second.push_back(col);
        for (const QVariantMap& l : linhas) {
            QStringList r;
            for (const auto& [col, valor] : cols)
                r << valor(l);
            for (const auto& [col, valor] : cols2)
                r << valor(l);
            t.rows.push_back(r);
        }
        if (sw.totalg) {
            QStringList f;
            for (size_t i = 0; i < cols.size(); ++i)
                f << QString();
            // under "Valor Total", or the last column when that one is not printed
            size_t at = cols.size() - 1;
            for (size_t i = 0; i < cols.size(); ++i)
                if (cols[i].first.caption == u"Valor Total")
                    at = i;
            f[qsizetype(at)] = dinheiro(q.v(produtos ? "VALORPROD" : "VALORSERV"));
            t.footer = f;
        }
        return t;
    };
    p.lines = monta(q.produtos, true);
    const report::Printout::Table servicos = monta(q.servicos, false);
    if (p.lines.columns.empty())
        p.lines = servicos;
    else if (!servicos.columns.empty())
        p.moreLines.push_back(servicos);

    if (op.totais) {
        if (nao_zero(q.v("VLFRETE")))
            p.totals.push_back({T("Frete / Deslocamento:"), dinheiro(q.v("VLFRETE"))});
        if (nao_zero(q.v("DESCONTO")))
            p.totals.push_back({T("Desconto:"), dinheiro(q.v("DESCONTO"))});
        p.totals.push_back({T("Valor Total:"), dinheiro(q.v("VALORTOTAL2")), true});
        // the taxes' total only where an estimate was made and the settings show taxes
        if (!semImpostos && !(decimal(q.v("VLIPI")) + decimal(q.v("VICMSST"))).zero())
            p.totals.push_back({T("Total c/ Impostos:"), dinheiro(q.v("VALORTOTAL3")), true});
    }
    p.notesLabel = ou(op.tituloObs, "Observações Finais");
    p.notes = q.o("ANOTA");
    p.notesCentred = !email && op.obsCentro;
    if (op.assEmitente)
        p.signatures.push_back({q.o("VENDEDOR"), T("Assinatura do Emitente")});
    if (op.assCliente)
        p.signatures.push_back({q.o("NOMECLI"), T("Assinatura do Cliente")});
    return p;
}

report::Printout a4_duas_vias(const Orcamento& q, const Config& c, const Opcoes& op)
{
    report::Printout p;
    p.name = T("Orçamento");
    p.title = ou(op.titulo, "ORÇAMENTO");
    p.header = c.cabecalho;
    while (!p.header.isEmpty() && p.header.back().trimmed().isEmpty())
        p.header.removeLast();
    p.fields = {
        {{T("Emissão:"), data_br(q.v("DATA")), 45}, {T("Nº do Orçamento:"), q.numero(), 55}, {T("Validade:"), q.o("VALIDADE")}},
        {{T("Razão Social:"), q.o("NOMECLI")}, {T("CPF / CNPJ:"), q.o("CLI_CPF"), 60}},
        {{T("Endereço:"), q.o("CLI_ENDERECO")}, {T("Fone:"), q.o("CLI_FONE"), 45}},
        {{T("Cidade:"), q.o("CLI_CIDADE")}, {T("Bairro:"), q.o("CLI_BAIRRO")}, {T("Estado:"), q.o("CLI_UF"), 18}, {T("CEP:"), q.o("CLI_CEP"), 28}},
        {{T("A/C:"), q.o("AC")}, {T("E-mail:"), q.o("CLI_EMAIL")}},
    };
    const Opcoes::Colunas& sw = op.itens; // services print under the products' switches
    auto& t = p.lines;
    t.title = ou(op.tituloItens, "ITENS DO ORÇAMENTO");
    if (sw.cod)
        t.columns.push_back({T("Código"), 24});
    t.columns.push_back({T("Descrição"), 0, Qt::AlignLeft, true});
    if (sw.unitario)
        t.columns.push_back({T("Valor Unitário"), 26, Qt::AlignRight});
    if (sw.qtde)
        t.columns.push_back({T("Quantidade"), 21, Qt::AlignRight});
    if (sw.total)
        t.columns.push_back({T("Valor Total"), 26, Qt::AlignRight});
    const auto linha = [&](const QVariantMap& l, bool produto) {
        QStringList r;
        if (sw.cod)
            r << linha_texto(l, produto ? "NPROD" : "NSERV");
        QString d = linha_texto(l, "DESCRICAO");
        if (!linha_texto(l, "OBS").isEmpty())
            d += T(" - ") + linha_texto(l, "OBS");
        r << d; // whole: a longer one goes on over another line of its row
        if (sw.unitario)
            r << preco(l.value(produto ? T("VALORPROD") : T("VALORSERV")), c.casas);
        if (sw.qtde)
            r << quantidade_a4(l.value(T("QTDE")));
        if (sw.total)
            r << dinheiro(l.value(T("VALORTOTAL")));
        t.rows.push_back(r);
    };
    for (const QVariantMap& l : q.produtos)
        linha(l, true);
    for (const QVariantMap& l : q.servicos)
        linha(l, false);
    if (op.itens.totalg)
        p.totals.push_back({T("Total Produtos:"), dinheiro(q.v("VALORPROD"))});
    if (op.servicos.totalg)
        p.totals.push_back({T("Total Serviços:"), dinheiro(q.v("VALORSERV"))});
    if (op.totais) {
        p.totals.push_back({T("[-] Desconto:"), dinheiro(q.v("DESCONTO"))});
        if (nao_zero(q.v("VLFRETE")))
            p.totals.push_back({T("Valor Frete:"), dinheiro(q.v("VLFRETE"))});
        p.totals.push_back({T("Valor Total:"), dinheiro(q.v("VALORTOTAL3")), true});
    }
    if (op.assEmitente)
        p.signatures.push_back({q.o("VENDEDOR"), T("Assinatura do Emitente")});
    if (op.assCliente)
        p.signatures.push_back({q.o("NOMECLI"), T("Assinatura do Cliente")});
    return p;
}

report::Document documento(const report::Printout& p, bool duasVias)
{
    return report::layout(p, duasVias ? report::Copies::TwoPerSheet : report::Copies::One);
}

// ---- coupon ------------------------------------------------------------------------------------

cupom::Recibo cupom_orcamento(const Orcamento& q, const Config& c, const Opcoes& op)
{
    using namespace cupom;
    Recibo r(c.colunasCupom);
    const int w = r.w();
    for (int i = 0; i < 4; ++i)
        r.centrada(sem_acentos(c.cabecalho.value(i)));
    r.linha(regra(w));
    r.centrada(ou(op.titulo, "ORÇAMENTO")); // the title as typed, accents and all
    r.linha(T("NUMERO: ") + q.numero());
    r.linha(T("DATA: ") + data_br(q.v("DATA")));
    r.linha(T("CLIENTE: ") + sem_acentos(q.o("NOMECLI")));
    if (!q.o("VENDEDOR").isEmpty())
        r.linha(T("VENDEDOR: ") + sem_acentos(q.o("VENDEDOR")));
    r.linha(regra(w));
    r.linha(T("CODIGO") + T("    DESCRICAO"));
    r.partes({{T("QTDE"), 0}, {T("VL UNITARIO"), (w - 3) / 2}, {T("VL TOTAL"), 0}});
    r.linha(regra(w));
    Decimal soma;
    const auto item = [&](const QVariantMap& l, bool produto) {
        r.linha(linha_texto(l, produto ? "NPROD" : "NSERV") + T("    ") + sem_acentos(linha_texto(l, "DESCRICAO")));
        r.partes({{quantidade(l.value(T("QTDE"))), 0},
                  {valor(l.value(produto ? T("VALORPROD") : T("VALORSERV"))), (w - 2) / 2},
                  {valor(l.value(T("VALORTOTAL"))), 0}});
        soma += decimal(l.value(T("QTDE")));
    };
    for (const QVariantMap& l : q.produtos)
        item(l, true);
    for (const QVariantMap& l : q.servicos)
        item(l, false);
    r.linha(regra(w));
    r.linha(T("QTDE ITENS .: ") + soma.curto());
    if (nao_zero(q.v("DESCONTO")))
        r.linha(T("DESCONTO ...: ") + valor(q.v("DESCONTO")));
    r.linha(T("TOTAL ......: ") + valor(q.v("VALORTOTAL3")));
    r.linha(regra(w));
    r.linha();
    if (op.assCliente) {
        r.vazias(2);
        r.centrada(QString(23, u'-'));
        r.centrada(T("ASSINATURA DO CLIENTE"));
    }
    if (op.assEmitente) {
        r.vazias(2);
        r.centrada(QString(24, u'-'));
        r.centrada(T("ASSINATURA DO EMITENTE"));
    }
    r.vazias(9);
    return r;
}

} // namespace orcimp
