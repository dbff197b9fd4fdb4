#include "bench/produtos_dados.h"

#include "bench/comum_bench.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace produtos_bench {

namespace {

using bench::Sorteio;
using bench::tam;

const char* const kTipos[] = {"Parafuso Sextavado", "Cabo de Rede", "Tomada 2P+T", "Lâmpada LED", "Disjuntor Bipolar",
                              "Fita Isolante", "Chave de Fenda", "Mangueira Cristal", "Torneira de Parede",
                              "Tinta Acrílica Fosca", "Pincel Chato", "Cola Instantânea", "Broca de Aço Rápido",
                              "Luva de Proteção", "Cadeado Latonado", "Dobradiça de Ferro", "Fechadura Externa",
                              "Interruptor Simples", "Extensão Elétrica", "Carregador USB", "Mouse Óptico",
                              "Teclado ABNT2", "Fone de Ouvido", "Pilha Alcalina"};
// 16 x 16 model names, each on about 1/256 of the products
const char* const kRaizes[] = {"Bar", "Cam", "Fal", "Gus", "Lob", "Mac", "Nob", "Pas",
                               "Quin", "Rab", "Sal", "Tav", "Val", "Xav", "Zan", "Ben"};
const char* const kFinais[] = {"ello", "ardi", "oni", "ão", "ini", "ucci", "etti", "ari",
                               "ês", "ozzi", "aro", "ato", "ente", "ino", "ola", "uri"};
const char* const kMedidas[] = {"3/8\"", "1/4\" x 2\"", "10 mm", "1,5 m", "5 m", "220 V", "127 V", "9 W", "20 A",
                                "Branco", "Preto", "Cinza", "Azul", "18 L", "3,6 L", "Nº 10", "Cx c/ 100", "Par"};
const char* const kMarcas[] = {"Tramontina", "Tigre", "Pial", "Multilaser", "Elgin", "Stanley", "Vonder", "Ciser",
                               "Suvinil", "Coral", "Pado", "Papaiz", "Fame", "Intelbras", "Philips", "Osram",
                               "3M", "Loctite", "Duracell", "Logitech"};
const char* const kGrupos[] = {"Ferragens", "Elétrica", "Iluminação", "Hidráulica", "Tintas", "Ferramentas",
                               "Informática", "Segurança", "Utilidades", "Pilhas e Baterias", "EPI", "Fixação"};
const char* const kUnidades[] = {"UN", "UN", "UN", "PC", "CX", "M", "KG", "PAR"};
const char* const kFornecedores[] = {"Distribuidora Paulista de Ferragens Ltda", "Atacadão Elétrico do Sul S/A",
                                     "Comercial Hidráulica Nordeste Ltda", "Importadora Tech Brasil Ltda",
                                     "Tintas & Cia Distribuição"};


QString u(const char* s) { return QString::fromUtf8(s); }

} // namespace

QString codigo(int i) { return QStringLiteral("%1").arg(i + 1, 6, 10, QChar(u'0')); }

QString barras(int i)
{
    QString d = QStringLiteral("789%1").arg(i + 1, 9, 10, QChar(u'0'));
    int soma = 0;
    for (int k = 0; k < 12; ++k)
        soma += d[k].digitValue() * (k % 2 ? 3 : 1);
    return d + QChar(u'0' + (10 - soma % 10) % 10);
}

QString descricao(int i)
{
    Sorteio r(quint64(i) + 7);
    const QString tipo = u(kTipos[r(tam(kTipos))]);
    const QString modelo = u(kRaizes[r(16)]) + u(kFinais[r(16)]);
    return tipo + u' ' + modelo + u' ' + u(kMedidas[r(tam(kMedidas))]);
}

QString fragmento_raro() { return QStringLiteral("faloni"); }
QString fragmento_comum() { return QStringLiteral("parafuso"); }
QString fragmento_nenhum() { return QStringLiteral("xyzw"); }

QString banco(int n)
{
    return bench::banco_mantido(QStringLiteral("produtos"), n, {QStringLiteral("PRODUTOS"), QStringLiteral("VENDAS")}, "produtos 1",
                                [n](db::Database& d) {
        db::Query q(d, QStringLiteral(
            "insert into produtos (idproduto, empresa, nprod, reforigi, codbarras, descricao, marca, grupocod, grupo,"
            " subgrupo, localiza, classe, unvenda, uncompra, precocompra, precocusto, plucro, plucro2, plucro3, precovenda,"
            " precovenda2, precovenda3, qtdedisp, qtdemin, controlaestoque, controlaserial, controlalote, situacao, datacad,"
            " anota, descricaogeral, ncmsh, cfopestado, cfopforaestado, csticms, origem, categoria, pesob, pesol)"
            " values (:id, 1, :nprod, :ref, :barras, :descricao, :marca, :grupocod, :grupo, :subgrupo, :localiza, :classe,"
            " :un, :un, :compra, :custo, 40, 30, 20, :p1, :p2, :p3, :qtde, 5, 'Sim', 'Não', 'Não', :situacao,"
            " current_date, :anota, :geral, '85444200', '5102', '6102', '102', '0 - Nacional', :categoria, 0.2, 0.18)"));
        db::Query forne(d, QStringLiteral(
            "insert into produtosforne (idprodutosforne, idproduto, codigo, codigoforne, idfornecedor, fornecedor, preco,"
            " dataatualiza, idempresa) values (gen_id(gen_produtosforne_id, 1), :id, :nprod, :cod, :idf, :f, :preco,"
            " current_date, 1)"));
        for (int i = 0; i < n; ++i) {
            Sorteio r(quint64(i) + 1000003);
            const double compra = 0.5 + r(50000) / 100.0;
            const double custo = compra * 1.1;
            const quint32 g = r(tam(kGrupos));
            q.bind(QStringLiteral("id"), i + 1);
            q.bind(QStringLiteral("nprod"), codigo(i));
            q.bind(QStringLiteral("ref"), QStringLiteral("R%1-%2").arg(r(100000), 5, 10, QChar(u'0')).arg(r(100)));
            q.bind(QStringLiteral("barras"), barras(i));
            q.bind(QStringLiteral("descricao"), descricao(i));
            q.bind(QStringLiteral("marca"), u(kMarcas[r(tam(kMarcas))]));
            q.bind(QStringLiteral("grupocod"), QString::number(g + 1));
            q.bind(QStringLiteral("grupo"), u(kGrupos[g]));
            q.bind(QStringLiteral("subgrupo"), u(kGrupos[g]) + QStringLiteral(" Geral"));
            q.bind(QStringLiteral("localiza"), QStringLiteral("Corredor %1 - Prat. %2").arg(QChar(u'A' + int(r(12)))).arg(r(20) + 1));
            const quint32 c = r(20);
            q.bind(QStringLiteral("classe"), c < 16 ? u("Mercadoria para Revenda") : c < 18 ? u("Matéria-Prima") : u("Produto Acabado"));
            q.bind(QStringLiteral("un"), u(kUnidades[r(tam(kUnidades))]));
            q.bind(QStringLiteral("compra"), compra);
            q.bind(QStringLiteral("custo"), custo);
            q.bind(QStringLiteral("p1"), custo * 1.4);
            q.bind(QStringLiteral("p2"), custo * 1.3);
            q.bind(QStringLiteral("p3"), custo * 1.2);
            q.bind(QStringLiteral("qtde"), double(int(r(505)) - 5));
            q.bind(QStringLiteral("situacao"), r(20) == 0 ? u("Inativo") : u("Ativo"));
            q.bind(QStringLiteral("anota"), r(5) == 0 ? QVariant(u("Conferir validade e embalagem no recebimento; "
                                                                   "fornecedor entrega às terças. Lote mínimo de compra: 12 unidades."))
                                                      : QVariant());
            q.bind(QStringLiteral("geral"), r(3) == 0 ? QVariant(descricao(i) + u(" — produto de primeira linha, garantia de 90 dias."))
                                                      : QVariant());
            q.bind(QStringLiteral("categoria"), r(2) ? u("Varejo") : u("Atacado"));
            q.exec();
            const quint32 f = r(10);
            for (quint32 k = 0; k < (f < 4 ? 1u : f < 5 ? 2u : 0u); ++k) {
                const quint32 qual = r(tam(kFornecedores));
                forne.bind(QStringLiteral("id"), i + 1);
                forne.bind(QStringLiteral("nprod"), codigo(i));
                forne.bind(QStringLiteral("cod"), QStringLiteral("F%1-%2").arg(qual + 1).arg(r(1000000), 6, 10, QChar(u'0')));
                forne.bind(QStringLiteral("idf"), QString::number(qual + 1));
                forne.bind(QStringLiteral("f"), u(kFornecedores[qual]));
                forne.bind(QStringLiteral("preco"), compra);
                forne.exec();
            }
            if (i % 20000 == 19999)
                d.transaction().commitRetaining();
        }
        // open orders reserving stock: 300 orders of 3 lines
        db::Query venda(d, QStringLiteral("insert into vendas (idvenda, empresa, nvenda, datavenda, status)"
                                          " values (:id, 1, :nvenda, current_date, 'a Faturar')"));
        db::Query item(d, QStringLiteral("insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal)"
                                         " values (gen_id(gen_ivendas_id, 1), 1, :nvenda, :nprod, :d, :q, 10, 10)"));
        Sorteio r(99);
        for (int v = 1; v <= 300; ++v) {
            venda.bind(QStringLiteral("id"), v);
            venda.bind(QStringLiteral("nvenda"), QString::number(v));
            venda.exec();
            for (int k = 0; k < 3; ++k) {
                const int p = int(r(quint32(n)));
                item.bind(QStringLiteral("nvenda"), QString::number(v));
                item.bind(QStringLiteral("nprod"), codigo(p));
                item.bind(QStringLiteral("d"), descricao(p));
                item.bind(QStringLiteral("q"), double(r(5) + 1));
                item.exec();
            }
        }
        db::execute(d, QStringLiteral("update config set est_reserva = 'S' where empresa = 1"));
    });
}

} // namespace produtos_bench
