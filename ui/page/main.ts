// Entry of the page bundle: the stylesheet (with its fonts) and the bridge to native.
import '../../assets/styles/index.css';
import { mountBridge } from './bridge';
import { warmFontsAfterFirstDrawing } from './fontWarmup';

const root = document.getElementById('root');
if (root) {
  warmFontsAfterFirstDrawing(root);
  mountBridge(root);
} else {
  console.error('quillmere: the document has no #root element');
}
