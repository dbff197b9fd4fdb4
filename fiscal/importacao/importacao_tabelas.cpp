/*
 * Turns rows of sheet text into clients, suppliers, products or receivables. A Mapa leads from
 * field names, prefixed by table, to sheet columns counted from 1, with 0 for a field not
 * imported. importa opens one unit of work, wraps each data row in a Linha that finds and converts
 * its cells, and passes it to Importacao, which writes the records. The lists behind campos serve
 * the configuration as well, where the map row is loaded, compared and saved. An error in one row
 * ends the whole import and names that row.
 */
#include "fiscal/importacao/importacao_tabelas.h"
#include "core/documentos/linhas.h"

#include "finance/contas/contas.h"
#include "fiscal/livros/livros.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "platform/spreadsheet/Leitura.h"
#include "registries/clientes/clientes.h"
#include "registries/comum/cadastros.h"
#include "registries/fornecedores/fornecedores.h"
#include "registries/produtos/produtos.h"

#include <deque>

using namespace Qt::StringLiterals;

namespace importacao {

namespace {

// Each name is at once a column of IMPORTACAO and a key of Mapa. Captions must end in a colon,
// since rotulo cuts off the last character.
const std::vector<CampoMapa> kReceber = {
    {"REC_NOME", "Histórico Lanc.:"},     {"REC_PLANOCONTA", "Plano de Conta:"}, {"REC_CODCLI", "Cod. Cliente:"},
    {"REC_NOMECLI", "Cliente:"},          {"REC_PARCELA", "Parcela:"},           {"REC_NDOC", "Nº do Documento:"},
    {"REC_TIPODOC", "Tipo do Doc.:"},     {"REC_ESPECIE", "Espécie:"},           {"REC_DATACAD", "Data de Emissão:"},
    {"REC_VENCTO", "Vencimento:"},        {"REC_VALOR", "Valor da Conta:"},      {"REC_CENTROCUSTO", "Centro de Custo:"},
    {"REC_DESCRICAO", "Observações:"},    {"REC_VALORPAG", "Valor Recebido:"},   {"REC_DATAPAGTO", "Data Recebimento:"},
    {"REC_SITUACAO", "Status:"},          {"REC_OBSFAT", "Obs. Faturamento:"},
};

// Clients' and suppliers' fields after their prefix; the suppliers have no contact and no birth date.
const CampoMapa kPessoa[] = {
    {"COD", "Código:"},          {"RAZAO", "Nome / Razão:"}, {"FANTASIA", "Apelido:"},       {"CONTATO", "Contato:"},
    {"FONE1", "Fone 1:"},        {"FONE2", "Fone 2:"},       {"FONE3", "Fone 3:"},           {"CNPJCPF", "CPF / CNPJ:"},
    {"IE", "IE:"},               {"RG", "RG:"},              {"IM", "IM:"},                  {"SUFRAMA", "SUFRAMA:"},
    {"EMAIL1", "E-mail 01:"},    {"EMAIL2", "E-mail 02:"},   {"SITE", "Site:"},              {"ENDERECO", "Endereço:"},
    {"NUMERO", "Número:"},       {"BAIRRO", "Bairro:"},      {"CIDADE", "Cidade:"},          {"UF", "UF:"},
    {"CEP", "CEP:"},             {"COMPLEMENTO", "Complemento:"}, {"ANOTACOES", "Anotações:"}, {"DATANASC", "Data Nascimento:"},
};

// Joins the prefix to each shared name, "CLI_" and "RAZAO" giving CLI_RAZAO, and leaves out the
// two fields a supplier lacks.
std::vector<CampoMapa> pessoa(const char* prefixo, bool fornecedor)
{
    // the names live as long as the program: the lists are built once
    static std::deque<QByteArray> nomes;
    std::vector<CampoMapa> out;
    for (const CampoMapa& c : kPessoa) {
        if (fornecedor && (qstrcmp(c.coluna, "CONTATO") == 0 || qstrcmp(c.coluna, "DATANASC") == 0))
            continue;
        // CampoMapa keeps a bare pointer, so the joined text needs an owner that outlives this
        // call. A deque does not move its elements when it grows at the end, so pointers handed
        // out earlier stay valid.
        nomes.push_back(QByteArray(prefixo) + c.coluna);
        out.push_back({nomes.back().constData(), c.rotulo});
    }
    return out;
}

// PROD_DESCRICAO decides whether a row is read at all, and PROD_REFORIGI is what finds products
// already registered.
const std::vector<CampoMapa> kProdutos = {
    {"PROD_NPROD", "Código:"},          {"PROD_REFORIGI", "Ref. Ogirinal:"},     {"PROD_CODBARRAS", "Cod. Barras:"},
    {"PROD_DESCRICAO", "Descrição:"},   {"PROD_MARCA", "Marca:"},                {"PROD_GRUPO", "Grupo:"},
    {"PROD_SUBGRUPO", "Sub-grupo:"},    {"PROD_LOCALIZA", "Localização:"},       {"PROD_UNVENDA", "UN (Unidade):"},
    {"PROD_PRECOCOMPRA", "Preço Compra:"}, {"PROD_PRECOCUSTO", "Preço Custo:"},  {"PROD_PRECOVENDA", "Preço Venda 01:"},
    {"PROD_PRECOVENDA2", "Preço Venda 02:"}, {"PROD_PRECOVENDA3", "Preço Venda 03:"}, {"PROD_QTDEDISP", "Qtde Disponível:"},
    {"PROD_QTDEMIN", "Qtde Mínima:"},   {"PROD_ANOTA", "Anotações:"},            {"PROD_NCMSH", "NCM:"},
    {"PROD_CSTICMS", "CST / CSOSN:"},
};

// The caption without its colon, for use inside messages: "Nome / Razão:" gives "Nome / Razão". A
// name not in the list comes back as it is.
QString rotulo(Alvo a, const QString& coluna)
{
    for (const CampoMapa& c : campos(a))
        if (coluna == QLatin1String(c.coluna))
            return QString::fromUtf8(c.rotulo).chopped(1);
    return coluna;
}

// One grid row read through the map; every failure names the row and the sheet column.
class Linha
{
public:
    // Map and cells are held by reference and must outlive the object. numero is the row as the
    // spreadsheet counts it, heading included.
    Linha(const Mapa& m, const QStringList& celulas, int numero) : mapa_(m), celulas_(celulas), numero_(numero) {}

    // A name missing from the map gives 0 too and so counts as not imported.
    bool mapeado(const QString& coluna) const { return mapa_.value(coluna) > 0; }
    // The cell's text; empty when unmapped or beyond the row.
    QString texto(const QString& coluna) const
    {
        // Column 3 of the map reads celulas_[2].
        const int n = mapa_.value(coluna);
        return n > 0 && n <= celulas_.size() ? celulas_[n - 1] : QString();
    }
    // Null when the cell is empty.
    QVariant numero(const QString& coluna) const
    {
        const QString t = texto(coluna).trimmed();
        if (t.isEmpty())
            return QVariant(QMetaType(QMetaType::Double));
        // Text that is not a number stops the import instead of passing as zero.
        const auto d = sheet::numeroTexto(t);
        if (!d)
            throw erro(coluna, u"\"%1\" não é um número válido."_s.arg(t));
        return *d;
    }
    // Money to the cent, as every other writer keeps it: a cell of 0,125 kept whole makes the
    // forecast's per-item cents disagree with its sum.
    std::optional<money::Centavos> dinheiro(const QString& coluna) const
    {
        const QVariant v = numero(coluna);
        if (v.isNull())
            return std::nullopt;
        // importa catches db::Error alone, so the overflow is turned into one here and can name
        // its cell.
        try {
            return money::Decimal::de_double(v.toDouble()).centavos();
        } catch (const std::overflow_error&) {
            throw erro(coluna, u"\"%1\" está acima do limite de 9.223.372.036.854,77."_s.arg(texto(coluna).trimmed()));
        }
    }
    // Same contract as numero: a typed null for an empty cell, an error for text that cannot be
    // read.
    QVariant data(const QString& coluna) const
    {
        const QString t = texto(coluna).trimmed();
        if (t.isEmpty())
            return QVariant(QMetaType(QMetaType::QDate));
        const auto d = sheet::dataTexto(t);
        if (!d)
            throw erro(coluna, u"\"%1\" não é uma data válida (dd/mm/aaaa)."_s.arg(t));
        return *d;
    }
    // The message must begin with "Linha ": importa looks for that start to know the row is
    // already named.
    db::Error erro(const QString& coluna, const QString& texto) const
    {
        return db::Error(u"Linha %1, coluna %2: %3"_s.arg(numero_).arg(mapa_.value(coluna)).arg(texto));
    }
    int numero() const { return numero_; }

private:
    const Mapa& mapa_;
    const QStringList& celulas_;
    int numero_;
};

// Each column is read from prefix plus name and written under the bare name. An unmapped column is
// not set at all, while a mapped empty cell sets empty text.
void textos(db::Record& r, const Linha& l, const char* prefixo, std::initializer_list<const char*> colunas)
{
    for (const char* c : colunas) {
        const QString coluna = QLatin1String(prefixo) + QLatin1String(c);
        if (l.mapeado(coluna))
            r.setValue(QString::fromLatin1(c), l.texto(coluna));
    }
}

// Writes the rows of one run. A single instance has to serve all of them, because the next free
// product code is carried from row to row.
class Importacao
{
public:
    Importacao(db::Database& db, Alvo alvo, const Mapa& m, const Contexto& c) : db_(db), alvo_(alvo), mapa_(m), c_(c) {}

    // True when the row counts as written, false when it was passed over.
    bool linha(const Linha& l)
    {
        switch (alvo_) {
        case Alvo::Clientes:
            return pessoa(l, false);
        case Alvo::Fornecedores:
            return pessoa(l, true);
        case Alvo::Produtos:
            return produto(l);
        case Alvo::ContasReceber:
            return receber(l);
        }
        return false;
    }

private:
    // Clients and suppliers share this path; prefix, table, id column and state column are what
    // differ.
    bool pessoa(const Linha& l, bool fornecedor)
    {
        const char* p = fornecedor ? "FORNE_" : "CLI_";
        const QString px = QString::fromLatin1(p);
        // numbers the tax files carry: one typed in other digits would reach them as another number
        for (const char* campo : {"CNPJCPF", "IE", "IM", "SUFRAMA", "CEP", "NUMERO", "FONE1", "FONE2", "FONE3"})
            if (const QString coluna = px + QLatin1String(campo); l.mapeado(coluna) && livros::outro_algarismo(l.texto(coluna)))
                throw l.erro(coluna, u"\"%1\" tem algarismos que não são de 0 a 9."_s.arg(l.texto(coluna).trimmed()));
        db::Record r(db_, fornecedor ? u"FORNECEDORES"_s : u"CLIENTES"_s, fornecedor ? u"IDFORNECEDOR"_s : u"IDCLIENTE"_s);
        r.setValue(u"EMPRESA"_s, c_.empresa);
        const QString cod = l.texto(px + u"COD"_s).trimmed();
        // A code in the sheet wins; without one the next code is asked for again on each row.
        r.setValue(u"COD"_s, !cod.isEmpty() ? cod
                             : fornecedor   ? proximo_codigo_fornecedor(db_, c_.empresa)
                                            : proximo_codigo_cliente(db_, c_.empresa));
        textos(r, l, p, {"RAZAO", "FANTASIA", "CNPJCPF", "IE", "RG", "IM", "SUFRAMA", "EMAIL1", "EMAIL2", "SITE", "ENDERECO",
                         "NUMERO", "BAIRRO", "CIDADE", "UF", "CEP", "COMPLEMENTO", "ANOTACOES"});
        // Kept out of textos because phones are cut to 15 characters.
        for (const char* fone : {"FONE1", "FONE2", "FONE3"})
            if (l.mapeado(px + QLatin1String(fone)))
                r.setValue(QString::fromLatin1(fone), l.texto(px + QLatin1String(fone)).left(15));
        // The supplier list has no such fields, matching what pessoa() leaves out of the map.
        if (!fornecedor) {
            textos(r, l, p, {"CONTATO"});
            if (l.mapeado(u"CLI_DATANASC"_s) && !l.texto(u"CLI_DATANASC"_s).trimmed().isEmpty())
                r.setValue(u"DATANASC"_s, l.data(u"CLI_DATANASC"_s));
        }
        // 11 digits are a CPF, so a person (F), and 14 a CNPJ, so a company (J). With any other
        // count TIPO is left unset.
        const qsizetype digitos = documento_digitos(l.texto(px + u"CNPJCPF"_s)).size();
        if (digitos == 11 || digitos == 14)
            r.setValue(u"TIPO"_s, digitos == 11 ? u"F"_s : u"J"_s);
        // The state sits in STATUS for suppliers and in BLOQUEADO for clients, and both take the
        // same word.
        r.setValue(fornecedor ? u"STATUS"_s : u"BLOQUEADO"_s, u"Ativo"_s);
        r.setValue(u"DATACAD"_s, c_.hoje);
        const QString cidade = l.texto(px + u"CIDADE"_s);
        if (!cidade.isEmpty()) {
            // Links the city by its name. Without a match the row is still written, with the
            // city's text but no IDCIDADE.
            const QVariant id = db::scalar(db_, u"select first 1 id from cidades where nome like :nome"_s, {{u"nome"_s, cidade}});
            if (id.isValid() && !id.isNull())
                r.setValue(u"IDCIDADE"_s, id);
        }
        r.insert();
        return true;
    }

    bool produto(const Linha& l)
    {
        const QString ref = l.texto(u"PROD_REFORIGI"_s);
        // The database is asked only under the two policies whose outcome depends on the answer.
        // An empty reference counts as not registered: those two insert the row, and SoAtualiza
        // passes it over.
        const bool pergunta = c_.politica == Politica::NaoCadastra || c_.politica == Politica::CadastraEAtualiza;
        const bool existe = pergunta && produto_cadastrado(db_, c_.empresa, ref);
        switch (c_.politica) {
        case Politica::NaoCadastra:
            return existe ? false : insereProduto(l);
        case Politica::CadastraMesmoAssim:
            return insereProduto(l);
        case Politica::CadastraEAtualiza:
            return existe ? atualizaProduto(l, ref) : insereProduto(l);
        case Politica::SoAtualiza:
            return atualizaProduto(l, ref);
        }
        return false;
    }

    // Creates a product, taking its code from the sheet or from the running counter, and works out
    // the margin of each sale price from the cost.
    bool insereProduto(const Linha& l)
    {
        db::Record r(db_, u"PRODUTOS"_s, u"IDPRODUTO"_s);
        r.setValue(u"EMPRESA"_s, c_.empresa);
        QString nprod = l.texto(u"PROD_NPROD"_s).trimmed();
        if (nprod.isEmpty()) {
            // counted once, then kept here: the highest code of 100,000 products is not read per row
            if (!proximoCodigo_) {
                const QString primeiro = proximo_codigo_produto(db_, c_.empresa, c_.digitosProduto);
                proximoCodigo_ = primeiro.toLongLong();
            }
            // Uses the counter, then moves it on: starting at 101, two rows without a code get 101
            // and 102, leaving 103.
            nprod = formata_codigo_produto((*proximoCodigo_)++, c_.digitosProduto);
        } else if (proximoCodigo_) {
            // A typed code at or above the counter pushes it past: with 103 next, a typed 150
            // makes it 151, so a later row without a code cannot repeat it. Codes that are not
            // numbers do not matter here.
            bool ok = false;
            const qint64 n = nprod.toLongLong(&ok);
            if (ok && n >= *proximoCodigo_)
                proximoCodigo_ = n + 1;
        }
        r.setValue(u"NPROD"_s, nprod);
        textos(r, l, "PROD_", {"REFORIGI", "CODBARRAS", "DESCRICAO", "MARCA", "GRUPO", "SUBGRUPO", "LOCALIZA", "UNVENDA"});
        // An unmapped column means 0, while a mapped but empty cell means null; the margins below
        // treat the two apart.
        QVariant custo = 0.0, compra = 0.0;
        if (l.mapeado(u"PROD_PRECOCUSTO"_s))
            custo = l.numero(u"PROD_PRECOCUSTO"_s);
        if (l.mapeado(u"PROD_PRECOCOMPRA"_s))
            compra = l.numero(u"PROD_PRECOCOMPRA"_s);
        r.setValue(u"PRECOCUSTO"_s, custo);
        r.setValue(u"PRECOCOMPRA"_s, compra);
        const char* precos[][3] = {{"PRECOVENDA", "PLUCRO", "PROD_PRECOVENDA"},
                                   {"PRECOVENDA2", "PLUCRO2", "PROD_PRECOVENDA2"},
                                   {"PRECOVENDA3", "PLUCRO3", "PROD_PRECOVENDA3"}};
        for (const auto& p : precos) {
            // A sale price whose column is not mapped takes the cost itself, which gives a margin
            // of 0.
            QVariant preco = custo;
            if (l.mapeado(QLatin1String(p[2])))
                preco = l.numero(QLatin1String(p[2]));
            // The margin is a percentage over cost: cost 80 and price 100 give (100 - 80) / 80 *
            // 100 = 25. It stays 0 when either value is null.
            double margem = 0;
            // no cost, no margin: a division by it has no finite result
            if (!preco.isNull() && !custo.isNull() && custo.toDouble() != 0)
                margem = (preco.toDouble() - custo.toDouble()) / custo.toDouble() * 100;
            r.setValue(QLatin1String(p[0]), preco);
            r.setValue(QLatin1String(p[1]), margem);
        }
        for (const char* q : {"QTDEDISP", "QTDEMIN"}) {
            const QString coluna = u"PROD_"_s + QLatin1String(q);
            // As with the cost, unmapped gives 0 and an empty cell gives null.
            r.setValue(QLatin1String(q), l.mapeado(coluna) ? l.numero(coluna) : QVariant(0.0));
        }
        textos(r, l, "PROD_", {"ANOTA", "NCMSH", "CSTICMS"});
        // From here on the values are fixed, the same for each imported product.
        r.setValue(u"SITUACAO"_s, u"Ativo"_s);
        r.setValue(u"DATACAD"_s, c_.hoje);
        r.setValue(u"CONTROLAESTOQUE"_s, u"Sim"_s);
        r.setValue(u"CONTROLASERIAL"_s, u"Não"_s);
        r.setValue(u"CONTROLALOTE"_s, u"Não"_s);
        r.setValue(u"CLASSE"_s, u"Mercadoria para Revenda"_s);
        r.setValue(u"PRODPROP"_s, u"Não"_s);
        r.insert();
        return true;
    }

    // Changes the company's products of this reference: codes, brand and NCM when given, the
    // prices paid, and the sale prices whose columns are not read, from the new cost and the
    // stored margins. An empty reference matches no product.
    bool atualizaProduto(const Linha& l, const QString& ref)
    {
        if (ref.isEmpty())
            return false;
        // sets and p grow together: each parameter named in the statement needs its value in p,
        // and each value in p is bound at the end.
        QStringList sets;
        QVariantHash p{{u"ref"_s, ref}, {u"empresa"_s, c_.empresa}};
        for (const char* c : {"CODBARRAS", "MARCA", "NCMSH"}) {
            const QString coluna = u"PROD_"_s + QLatin1String(c);
            // An empty cell is skipped, so a blank in the sheet does not erase what the product
            // already has.
            if (l.mapeado(coluna) && !l.texto(coluna).isEmpty()) {
                sets << u"%1 = :%1"_s.arg(QLatin1String(c));
                p.insert(QString::fromLatin1(c), l.texto(coluna));
            }
        }
        // Only a new cost recalculates sale prices; a new purchase price alone leaves them as they
        // are.
        bool novoCusto = false;
        for (const char* c : {"PRECOCOMPRA", "PRECOCUSTO"}) {
            const QString coluna = u"PROD_"_s + QLatin1String(c);
            if (l.mapeado(coluna) && !l.texto(coluna).trimmed().isEmpty()) {
                sets << u"%1 = :%1"_s.arg(QLatin1String(c));
                p.insert(QString::fromLatin1(c), l.numero(coluna));
                novoCusto = novoCusto || qstrcmp(c, "PRECOCUSTO") == 0;
            }
        }
        if (novoCusto) {
            const char* precos[][2] = {{"PRECOVENDA", "PLUCRO"}, {"PRECOVENDA2", "PLUCRO2"}, {"PRECOVENDA3", "PLUCRO3"}};
            // Reverses the margin formula of insereProduto: a new cost of 90 and a stored margin
            // of 25 give 90 * (1 + 25 / 100) = 112.50. The cast gives the bare parameter a type
            // inside the arithmetic.
            for (const auto& pr : precos)
                if (!l.mapeado(u"PROD_"_s + QLatin1String(pr[0])))
                    sets << u"%1 = cast(:PRECOCUSTO as double precision) * (1 + %2 / 100)"_s.arg(QLatin1String(pr[0]),
                                                                                                 QLatin1String(pr[1]));
        }
        // With nothing to change the statement would have an empty SET list; the row is passed
        // over and not counted.
        if (sets.isEmpty())
            return false;
        db::Query q(db_, u"update produtos set "_s + sets.join(u", "_s) + u" where empresa = :empresa and reforigi = :ref"_s);
        for (auto i = p.begin(); i != p.end(); ++i)
            q.bind(i.key(), i.value());
        q.exec();
        return true;
    }

    // Writes one receivable and, when asked for and the row is marked as received, the matching
    // movement in the chosen account.
    bool receber(const Linha& l)
    {
        db::Record r(db_, u"CONTASREC"_s, u"IDCONTAREC"_s);
        // Pairs are spelled out because the names differ beyond the prefix, so textos cannot
        // derive them: REC_PLANOCONTA, for example, goes to GRUPO.
        const struct
        {
            const char* mapa;
            const char* coluna;
        } textosRec[] = {{"REC_NOME", "NOMECONTA"},     {"REC_PLANOCONTA", "GRUPO"},     {"REC_CODCLI", "IDCLIENTE"},
                         {"REC_NOMECLI", "CLIENTE"},    {"REC_PARCELA", "PARCELA"},      {"REC_NDOC", "NDOC"},
                         {"REC_TIPODOC", "TIPODOC"},    {"REC_ESPECIE", "ESPECIE"},      {"REC_CENTROCUSTO", "CENTROCUSTO"},
                         {"REC_DESCRICAO", "DESCRICAO"}, {"REC_SITUACAO", "SITUACAO"},   {"REC_OBSFAT", "OBSFATURAMENTO"}};
        for (const auto& t : textosRec)
            if (l.mapeado(QLatin1String(t.mapa)))
                r.setValue(QLatin1String(t.coluna), l.texto(QLatin1String(t.mapa)));
        // An empty date cell leaves its column out of the insert.
        for (const auto& [mapa, coluna] : {std::pair{"REC_DATACAD", "DATACAD"}, std::pair{"REC_VENCTO", "DATAVENCTO"},
                                           std::pair{"REC_DATAPAGTO", "DATAPAG"}})
            if (l.mapeado(QLatin1String(mapa)) && !l.texto(QLatin1String(mapa)).trimmed().isEmpty())
                r.setValue(QLatin1String(coluna), l.data(QLatin1String(mapa)));
        // Gives nothing for an unmapped column as well as for an empty cell; the lines below ask
        // the map again where the two must differ.
        const auto mapeado = [&](const QString& coluna) { return l.mapeado(coluna) ? l.dinheiro(coluna) : std::nullopt; };
        const std::optional<money::Centavos> valor = mapeado(u"REC_VALOR"_s), pago = mapeado(u"REC_VALORPAG"_s);
        const auto coluna = [](money::Centavos c) { return documentos::coluna(money::Decimal::de_centavos(c)); };
        // Mapped but empty writes a null, unmapped does not touch the column.
        if (l.mapeado(u"REC_VALOR"_s))
            r.setValue(u"VALOR"_s, valor ? coluna(*valor) : QVariant(QMetaType(QMetaType::Double)));
        if (l.mapeado(u"REC_VALORPAG"_s))
            r.setValue(u"VALORPAG"_s, pago ? coluna(*pago) : QVariant(QMetaType(QMetaType::Double)));
        // Paid minus due, computed in whole cents: 100,00 due with 95,50 paid gives -4,50, and
        // 103,00 paid gives 3,00. A missing amount counts as zero.
        r.setValue(u"VALORDESCJUR"_s, coluna(pago.value_or(money::Centavos()) - valor.value_or(money::Centavos())));
        r.setValue(u"EMPRESA"_s, c_.empresa);
        r.setValue(u"ANEXOS"_s, u"Não"_s);
        r.setValue(u"IDCREDIARIO"_s, 0);
        const QString cliente = l.texto(u"REC_NOMECLI"_s);
        // The client's name is a fallback for when no code column is mapped. Among clients that
        // match, the lowest idcliente is taken, so repeated imports choose the same one.
        if (!l.mapeado(u"REC_CODCLI"_s) && !cliente.isEmpty()) {
            const QVariant cod = db::scalar(
                db_, u"select first 1 cod from clientes where empresa = :empresa and razao like :nome order by idcliente"_s,
                {{u"empresa"_s, c_.empresa}, {u"nome"_s, cliente}});
            if (cod.isValid() && !cod.isNull())
                r.setValue(u"IDCLIENTE"_s, cod);
        }
        const QString grupo = l.texto(u"REC_PLANOCONTA"_s);
        // GRUPO already has the sheet's text; this adds the id of the first chart entry with that
        // text in either description. Without a match the row is imported with no id.
        if (l.mapeado(u"REC_PLANOCONTA"_s)) {
            const QVariant id = db::scalar(
                db_, u"select first 1 idplanoconta from planodeconta where descricao like :g or descricao2 like :g order by idplanoconta"_s,
                {{u"g"_s, grupo}});
            if (id.isValid() && !id.isNull())
                r.setValue(u"IDPLANOCONTA"_s, id);
        }
        // The receivable goes in before the movement, which refers to it through r.id().
        r.insert();
        // The status must read exactly "Recebida"; other spelling or case creates no movement.
        if (c_.lancaBaixadas && r.value(u"SITUACAO"_s).toString() == u"Recebida") {
            db::Record m(db_, u"ICONTAS"_s, u"IDICONTA"_s);
            m.setValue(u"IDCONTA"_s, c_.conta);
            m.setValue(u"DATA"_s, r.value(u"DATAPAG"_s));
            m.setValue(u"DESCRICAO"_s, r.value(u"NOMECONTA"_s));
            m.setValue(u"GRUPO"_s, r.value(u"GRUPO"_s));
            m.setValue(u"IDPLANOCONTA"_s, r.value(u"IDPLANOCONTA"_s));
            // The account receives the amount paid, not the amount due.
            m.setValue(u"VALOR"_s, r.value(u"VALORPAG"_s));
            m.setValue(u"IDCONTAREC"_s, r.id());
            // Joins the client's code and the sheet's name, as in "12 - " followed by the name.
            // The code may come from the sheet or from the lookup above.
            if (!cliente.isEmpty())
                m.setValue(u"CLIFORNE"_s, r.value(u"IDCLIENTE"_s).toString() + u" - "_s + cliente);
            m.setValue(u"FORMAPAGTO"_s, r.value(u"ESPECIE"_s));
            m.setValue(u"OBSFATURAMENTO"_s, r.value(u"OBSFATURAMENTO"_s));
            m.setValue(u"USUARIO"_s, c_.login);
            m.setValue(u"ASSOCIADA"_s, 1);
            m.insert();
        }
        return true;
    }

    // References to what importa received, so the object must not outlive that call.
    db::Database& db_;
    Alvo alvo_;
    const Mapa& mapa_;
    const Contexto& c_;
    // Next free product code; empty until a row without a code first needs it.
    std::optional<qint64> proximoCodigo_;
};

// The field that makes a row worth reading: it has to be mapped, and importa skips rows where its
// cell is empty.
QString chave(Alvo a)
{
    switch (a) {
    case Alvo::Clientes:
        return u"CLI_RAZAO"_s;
    case Alvo::Fornecedores:
        return u"FORNE_RAZAO"_s;
    case Alvo::Produtos:
        return u"PROD_DESCRICAO"_s;
    case Alvo::ContasReceber:
        return u"REC_NOME"_s;
    }
    return {};
}

} // namespace

QString nome_alvo(Alvo a)
{
    switch (a) {
    case Alvo::Clientes:
        return u"Clientes"_s;
    case Alvo::Fornecedores:
        return u"Fornecedores"_s;
    case Alvo::Produtos:
        return u"Produtos"_s;
    case Alvo::ContasReceber:
        return u"Contas a Receber / Recebidas"_s;
    }
    return {};
}

QString frase_politica(Politica p)
{
    switch (p) {
    case Politica::NaoCadastra:
        return u"Caso o produto já se encontre cadastrado, o sistema não irá cadastrar novamente."_s;
    case Politica::CadastraMesmoAssim:
        return u"Caso o produto já se encontre cadastrado, o sistema irá cadastrar novamente."_s;
    case Politica::CadastraEAtualiza:
        return u"Caso o produto já se encontre cadastrado, o sistema atualizará informações dos que já estão cadastrados e cadastra os novos."_s;
    case Politica::SoAtualiza:
        return u"Caso o produto já se encontre cadastrado, o sistema atualizará informações dos que já estão cadastrados e não cadastro os novos."_s;
    }
    return {};
}

// The two joined lists are built on the first call and shared from then on, so the returned
// references stay valid.
const std::vector<CampoMapa>& campos(Alvo a)
{
    static const std::vector<CampoMapa> clientes = pessoa("CLI_", false);
    static const std::vector<CampoMapa> fornecedores = pessoa("FORNE_", true);
    switch (a) {
    case Alvo::Clientes:
        return clientes;
    case Alvo::Fornecedores:
        return fornecedores;
    case Alvo::Produtos:
        return kProdutos;
    case Alvo::ContasReceber:
        break;
    }
    return kReceber;
}

// Takes whatever columns the row has, keyed by their names. Without the row the map is empty and
// all fields count as unmapped; a null column reads as 0.
Mapa le_mapa(db::Database& db)
{
    Mapa m;
    db::Query q(db, u"select * from importacao where idimportacao = 1"_s);
    q.open();
    if (q.eof())
        return m;
    for (int i = 0; i < q.columnCount(); ++i)
        if (q.columns()[i] != u"IDIMPORTACAO")
            m.insert(q.columns()[i], q.value(i).toInt());
    return m;
}

// The configuration is a single row with id 1. grava_mapa tells by isNew() whether it was there,
// and creates it if not.
db::Record abre_mapa(db::Database& db)
{
    db::Record r(db, u"IMPORTACAO"_s, u"IDIMPORTACAO"_s, QString());
    r.load(1);
    return r;
}

// Unlike le_mapa it goes by the known fields, so each of them has an entry even when the record is
// new.
Mapa mapa_de(const db::Record& lido)
{
    Mapa m;
    for (Alvo a : {Alvo::ContasReceber, Alvo::Clientes, Alvo::Fornecedores, Alvo::Produtos})
        for (const CampoMapa& c : campos(a))
            m.insert(QString::fromLatin1(c.coluna), lido.value(QString::fromLatin1(c.coluna)).toInt());
    return m;
}

void grava_mapa(db::Database& db, db::Record& lido, const Mapa& mapa)
{
    // Asked before the post, because the catch below still needs to know which case this was.
    const bool novo = lido.isNew();
    // a refused save keeps what was set and knows what it met: saved again, it writes over it
    db::Record& r = lido;
    if (novo)
        r.setValue(u"IDIMPORTACAO"_s, 1);
    for (Alvo a : {Alvo::ContasReceber, Alvo::Clientes, Alvo::Fornecedores, Alvo::Produtos})
        for (const CampoMapa& c : campos(a)) {
            const QString coluna = QString::fromLatin1(c.coluna);
            // A missing name gives 0 and a negative number becomes 0, so nothing below zero is
            // stored.
            const int n = std::max(0, mapa.value(coluna));
            // only the boxes changed from what they showed; a new row takes them all
            if (!novo && n == r.value(coluna).toInt())
                continue;
            r.setValue(coluna, n);
            // Names the field the way the window does, table first: "Clientes - Nome / Razão".
            r.setRotulo(coluna, u"%1 - %2"_s.arg(nome_alvo(a), rotulo(a, coluna)));
        }
    try {
        db::emUnidade(db, [&] { r.post(); });
    } catch (const db::Error& e) {
        // two first saves at once: the second meets the row the first one wrote
        if (novo && (e.isUniqueViolation() || e.isLockConflict()))
            throw db::Error(u"A configuração da importação foi gravada em outro terminal. Nada foi gravado: feche a configuração e "
                            "abra-a novamente."_s);
        throw;
    }
}

// Reads the row just before saving, for callers that did not keep one; changes are then measured
// against what is stored now.
void grava_mapa(db::Database& db, const Mapa& mapa)
{
    db::Record r = abre_mapa(db);
    grava_mapa(db, r, mapa);
}

bool produto_cadastrado(db::Database& db, int empresa, const QString& referencia)
{
    // Products without a reference must not count as the same product, or one of them would keep
    // the others from being registered.
    if (referencia.isEmpty())
        return false;
    return db::scalar(db, u"select count(idproduto) as total from produtos where empresa = :pempresa and reforigi = :ref"_s,
                      {{u"pempresa"_s, empresa}, {u"ref"_s, referencia}})
               .toInt()
           > 0;
}

std::optional<QString> falta_chave(Alvo a, const Mapa& mapa, Politica politica)
{
    QStringList faltam;
    if (mapa.value(chave(a)) <= 0)
        faltam << chave(a);
    // CadastraMesmoAssim never looks a product up; the other policies compare by reference and
    // cannot work without it.
    if (a == Alvo::Produtos && politica != Politica::CadastraMesmoAssim && mapa.value(u"PROD_REFORIGI"_s) <= 0)
        faltam << u"PROD_REFORIGI"_s;
    if (faltam.isEmpty())
        return std::nullopt;
    QStringList nomes;
    // With both product columns missing the names are joined by " e " into one message.
    for (const QString& c : faltam)
        nomes << u"\"%1\""_s.arg(rotulo(a, c));
    return u"Configure a coluna de %1 para importar %2 (Ferramentas > Importações > Configurar)."_s.arg(
        nomes.join(u" e "_s), nome_alvo(a));
}

int importa(db::Database& db, Alvo alvo, const Mapa& mapa, const Contexto& c, const std::vector<QStringList>& linhas,
            const std::function<void(int)>& progresso)
{
    // Repeated here so the rule holds for a caller that did not ask first; it throws before the
    // unit of work opens.
    if (const auto m = falta_chave(alvo, mapa, c.politica))
        throw db::Error(*m);
    return db::emUnidade(db, [&] {
        // The account is checked once, ahead of the rows, and only when movements will be written
        // to it.
        if (alvo == Alvo::ContasReceber && c.lancaBaixadas)
            confere_conta_escolhida(db, c.conta, u"Nada foi importado."_s);
        Importacao imp(db, alvo, mapa, c);
        int gravadas = 0;
        const QString pula = chave(alvo);
        // Index 0 is the heading. Row numbers count from 1 as in the spreadsheet, so linhas[1] is
        // reported as row 2.
        for (size_t i = 1; i < linhas.size(); ++i) {
            const Linha l(mapa, linhas[i], int(i) + 1);
            // An empty key cell skips the row silently, which lets blank lines in the sheet pass.
            if (!l.texto(pula).isEmpty()) {
                try {
                    gravadas += imp.linha(l) ? 1 : 0;
                } catch (const db::Error& e) {
                    // Errors raised by Linha already name row and column and go on unchanged; the
                    // rest, such as a refused insert, get the row number added. Both leave the
                    // unit of work by exception, so the earlier rows are not kept.
                    if (e.message().startsWith(u"Linha "_s))
                        throw;
                    throw e.comMensagem(u"Linha %1: %2"_s.arg(l.numero()).arg(e.message()));
                }
            }
            // Called for skipped rows too, so the progress reaches the end whatever the sheet
            // holds.
            if (progresso)
                progresso(int(i));
        }
        return gravadas;
    });
}

} // namespace importacao
